#pragma once
// The About box: the game's picture on a black panel and a button that closes it.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TAboutVORIX : public TForm {
public:
    explicit TAboutVORIX(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TButton* Button1 = nullptr;
    TImage* Image1 = nullptr;

    void LesBreakOnOut(TObject* Sender);
};

extern TAboutVORIX* AboutVORIX;
