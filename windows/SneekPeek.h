#pragma once
// The sneak-peek gallery: sample card decks on a silver panel.
#include "windows/SneekPeek.form.h"

class TSneekPeek : public TSneekPeekBase {
public:
    explicit TSneekPeek(TComponent* AOwner);

    void LesBreakOnOut(TObject* Sender) override;
};

// The constructor does not set this pointer. It has to refer to the form being shown, because
// LesBreakOnOut closes whatever it points at.
extern TSneekPeek* SneekPeek;
