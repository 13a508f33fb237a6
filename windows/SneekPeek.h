/*
 * Declares a form whose controls are reached through pointers that start out null and are handed,
 * with their names, to the description reader in the constructor.
 */
#pragma once
// The sneak-peek gallery: sample card decks on a silver panel.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TSneekPeek : public TForm {
public:
    explicit TSneekPeek(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TLabel* Copyright = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label14 = nullptr;
    TLabel* Label15 = nullptr;
    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TImage* Image4 = nullptr;
    TImage* Image5 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TImage* Image6 = nullptr;
    TImage* Image7 = nullptr;
    TImage* Image8 = nullptr;
    TImage* Image9 = nullptr;
    TImage* Image10 = nullptr;
    TImage* Image11 = nullptr;
    TImage* Image12 = nullptr;
    TImage* Image13 = nullptr;
    TLabel* Label5 = nullptr;

    void LesBreakOnOut(TObject* Sender);
};

// The constructor does not set this pointer. It has to refer to the form being shown, because
// LesBreakOnOut closes whatever it points at.
extern TSneekPeek* SneekPeek;
