/*
 * Ties three controls to their names in the form's description, without any handlers.
 */
#include "windows/OKBottomDlg.h"

TOKBottomDlg* OKBottomDlg = nullptr;

TOKBottomDlg::TOKBottomDlg(TComponent* AOwner) : TForm(AOwner)
{
    ReadDescription("OKBottomDlg", {Field("Label1", Label1), Field("OKBtn", OKBtn), Field("CancelBtn", CancelBtn)}, {});
}
