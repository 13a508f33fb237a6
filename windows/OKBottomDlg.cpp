#include "windows/OKBottomDlg.h"

#include "windows/Descriptions.h"

TOKBottomDlg* OKBottomDlg = nullptr;

TOKBottomDlg::TOKBottomDlg(TComponent* AOwner) : TOKBottomDlgBase(AOwner)
{
    ReadDescription(BuiltInDescription);
}
