#pragma once
// The main window: the featured game's picture, the gallery strip and the menu.
#include <cstdint>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* AboutVORIXM = nullptr;
    TMenuItem* OtherProducts1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TImage* Image3 = nullptr;
    TImage* Image6 = nullptr;
    TOpenDialog* OpenDialog2 = nullptr;
    TOpenDialog* OpenDialog3 = nullptr;
    TOpenDialog* OpenDialog4 = nullptr;
    TOpenDialog* OpenDialog5 = nullptr;
    TOpenDialog* OpenDialog6 = nullptr;
    TOpenDialog* OpenDialog7 = nullptr;
    TMenuItem* ArcadeGames1 = nullptr;
    TMenuItem* CardandPuzzleGames1 = nullptr;
    TMenuItem* FightingGames1 = nullptr;
    TMenuItem* RacingGames1 = nullptr;
    TMenuItem* SportsGames1 = nullptr;
    TMenuItem* FightingGames2 = nullptr;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormZephlorDoubleClick1(TObject* Sender);
    void FormSneekPeekDoubleClick1(TObject* Sender);
    void AboutClick(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void FormArcadeGamesClick1(TObject* Sender);
    void FormCardPuzzleGamesClick1(TObject* Sender);
    void FormFightingGamesClick1(TObject* Sender);
    void FormRacingGamesClick1(TObject* Sender);
    void FormSportsGamesClick1(TObject* Sender);
    void FormStrategyGamesClick1(TObject* Sender);
    void OtherProducts1Click(TObject* Sender);

private:
    // Lets the user pick a package in a folder of the disc and starts the one confirmed.
    void BrowseAndLaunch(TOpenDialog* dialog, const char* filter, const char* folder);
};

extern TForm1* Form1;

// 1 until the main window's first activation shows the splash, then 0 for good.
extern std::uint8_t FirstActivation;
