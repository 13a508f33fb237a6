#pragma once
// The journal editing window. It is created with the others and no command shows it.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TOKBottomDlg : public TForm {
public:
    explicit TOKBottomDlg(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
};

extern TOKBottomDlg* OKBottomDlg;
