#pragma once
// The main window: the featured game's picture, the gallery strip and the menu.
#include <cstdint>

#include "windows/textedit.form.h"

class TForm1 : public TForm1Base {
public:
    explicit TForm1(TComponent* AOwner);

    void FormCreate(TObject* Sender) override;
    void FormActivate(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void FormResize(TObject* Sender) override;
    void FormZephlorDoubleClick1(TObject* Sender) override;
    void FormSneekPeekDoubleClick1(TObject* Sender) override;
    void AboutClick(TObject* Sender) override;
    void Exit1Click(TObject* Sender) override;
    void FormArcadeGamesClick1(TObject* Sender) override;
    void FormCardPuzzleGamesClick1(TObject* Sender) override;
    void FormFightingGamesClick1(TObject* Sender) override;
    void FormRacingGamesClick1(TObject* Sender) override;
    void FormSportsGamesClick1(TObject* Sender) override;
    void FormStrategyGamesClick1(TObject* Sender) override;
    void OtherProducts1Click(TObject* Sender) override;

private:
    // Lets the user pick a package in a folder of the disc and starts the one confirmed.
    void BrowseAndLaunch(TOpenDialog* dialog, const char* filter, const char* folder);
};

extern TForm1* Form1;

// 1 until the main window's first activation shows the splash, then 0 for good.
extern std::uint8_t FirstActivation;
