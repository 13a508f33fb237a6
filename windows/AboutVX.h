#pragma once
// The About box: the game's picture on a black panel and a button that closes it.
#include "windows/AboutVX.form.h"

class TAboutVORIX : public TAboutVORIXBase {
public:
    explicit TAboutVORIX(TComponent* AOwner);

    void LesBreakOnOut(TObject* Sender) override;
};

extern TAboutVORIX* AboutVORIX;
