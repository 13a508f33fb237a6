#pragma once
// The journal editing window. It is created with the others and no command shows it.
#include "windows/OKBottomDlg.form.h"

class TOKBottomDlg : public TOKBottomDlgBase {
public:
    explicit TOKBottomDlg(TComponent* AOwner);
};

extern TOKBottomDlg* OKBottomDlg;
