/*
 * Runs the main window, whose handlers show the other windows, browse for packages and start
 * installers. The constructor registers the handlers by name, and events then drive everything
 * else. The first activation shows the splash, whose SplashActive flag holds back the Exit
 * command. Six of the menu handlers pass their own dialog, filter and folder to BrowseAndLaunch,
 * while the featured and full game handlers start fixed command lines. The splash, gallery and
 * About forms are reached through their globals, so these must be set before the events that use
 * them.
 */
#include "windows/textedit.h"

#include <string>

#include "launch/LaunchInstaller.h"
#include "windows/AboutVX.h"
#include "windows/SneekPeek.h"
#include "windows/SplashScreen.h"

TForm1* Form1 = nullptr;
std::uint8_t FirstActivation = 1;

namespace {

// The fixed command lines, in writable storage as the process call may expect.
char FeaturedPackage[] = "quarvellademo.qvx";
char FullGameShortcut[] = "quarvella.url";

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    // Each string is matched by name at run time, not by the compiler. A handler renamed in the
    // class keeps its old string here until that is changed too.
    ReadDescription("textedit",
                    {
                        Field("MainMenu1", MainMenu1),
                        Field("File1", File1),
                        Field("Exit1", Exit1),
                        Field("Help1", Help1),
                        Field("AboutVORIXM", AboutVORIXM),
                        Field("OtherProducts1", OtherProducts1),
                        Field("OpenDialog1", OpenDialog1),
                        Field("Image3", Image3),
                        Field("Image6", Image6),
                        Field("OpenDialog2", OpenDialog2),
                        Field("OpenDialog3", OpenDialog3),
                        Field("OpenDialog4", OpenDialog4),
                        Field("OpenDialog5", OpenDialog5),
                        Field("OpenDialog6", OpenDialog6),
                        Field("OpenDialog7", OpenDialog7),
                        Field("ArcadeGames1", ArcadeGames1),
                        Field("CardandPuzzleGames1", CardandPuzzleGames1),
                        Field("FightingGames1", FightingGames1),
                        Field("RacingGames1", RacingGames1),
                        Field("SportsGames1", SportsGames1),
                        Field("FightingGames2", FightingGames2),
                    },
                    {
                        Handler("FormCreate", this, &TForm1::FormCreate),
                        Handler("FormActivate", this, &TForm1::FormActivate),
                        Handler("FormDestroy", this, &TForm1::FormDestroy),
                        Handler("FormResize", this, &TForm1::FormResize),
                        Handler("FormZephlorDoubleClick1", this, &TForm1::FormZephlorDoubleClick1),
                        Handler("FormSneekPeekDoubleClick1", this, &TForm1::FormSneekPeekDoubleClick1),
                        Handler("AboutClick", this, &TForm1::AboutClick),
                        Handler("Exit1Click", this, &TForm1::Exit1Click),
                        Handler("FormArcadeGamesClick1", this, &TForm1::FormArcadeGamesClick1),
                        Handler("FormCardPuzzleGamesClick1", this, &TForm1::FormCardPuzzleGamesClick1),
                        Handler("FormFightingGamesClick1", this, &TForm1::FormFightingGamesClick1),
                        Handler("FormRacingGamesClick1", this, &TForm1::FormRacingGamesClick1),
                        Handler("FormSportsGamesClick1", this, &TForm1::FormSportsGamesClick1),
                        Handler("FormStrategyGamesClick1", this, &TForm1::FormStrategyGamesClick1),
                        Handler("OtherProducts1Click", this, &TForm1::OtherProducts1Click),
                    });
}

void TForm1::FormCreate(TObject*)
{
    // Replaced by the centring at the first showing; the window is still hidden here.
    SetLeft(0);
    SetTop(0);
}

void TForm1::FormActivate(TObject*)
{
    // Activation can happen again, for instance on return from another of the program's windows,
    // so the flag limits the splash to the first time.
    if (FirstActivation) {
        // Cleared before Show, so an activation raised while the splash appears already finds 0.
        FirstActivation = 0;
        SplashScreen->Show();
    }
}

void TForm1::FormDestroy(TObject*) {}

void TForm1::FormResize(TObject*) {}

void TForm1::FormZephlorDoubleClick1(TObject*)
{
    // The name holds no spaces, so it needs none of the quoting that BrowseAndLaunch adds.
    LaunchInstaller(FeaturedPackage);
}

void TForm1::FormSneekPeekDoubleClick1(TObject*)
{
    // Modal, so this handler does not return until the gallery is closed.
    SneekPeek->ShowModal();
}

void TForm1::AboutClick(TObject*)
{
    AboutVORIX->ShowModal();
}

void TForm1::Exit1Click(TObject*)
{
    // Held back while the splash is still on its first round.
    if (SplashScreen->SplashActive != 1)
        Close();
}

// Filter and folder are set again on every call, so nothing carries over from an earlier use of
// the same dialog. The filter pairs a shown text with a mask, split by a bar: "Racing Games
// (*.qvx)|*.QVX" shows the first part and lists files matching the second.
void TForm1::BrowseAndLaunch(TOpenDialog* dialog, const char* filter, const char* folder)
{
    dialog->SetFilter(filter);
    dialog->SetInitialDir(folder);
    // Execute gives false when the user cancels, and then nothing is started.
    if (!dialog->Execute())
        return;
    // Quotes keep a path with spaces together as one item: D:\Free Games\a.qvx becomes "D:\Free
    // Games\a.qvx".
    std::string commandLine = "\"" + dialog->FileName() + "\"";
    // The buffer belongs to the local string and is gone once this function returns, so the
    // pointer is good only for the length of the call.
    LaunchInstaller(commandLine.data());
}

void TForm1::FormArcadeGamesClick1(TObject*)
{
    // Whatever is confirmed here, the full game's shortcut is what starts.
    OpenDialog2->SetFilter("Get the Full Game (*.qvx, *.url)|*.QVX|*.URL");
    OpenDialog2->SetInitialDir("");
    if (OpenDialog2->Execute())
        LaunchInstaller(FullGameShortcut);
}

void TForm1::FormCardPuzzleGamesClick1(TObject*)
{
    BrowseAndLaunch(OpenDialog4, "Card or Puzzle Games (*.qvx)|*.QVX", "cardandpuzzlegames");
}

void TForm1::FormFightingGamesClick1(TObject*)
{
    BrowseAndLaunch(OpenDialog5, "Fighting Games (*.qvx)|*.QVX", "fightinggames");
}

void TForm1::FormRacingGamesClick1(TObject*)
{
    BrowseAndLaunch(OpenDialog6, "Racing Games (*.qvx)|*.QVX", "racinggames");
}

void TForm1::FormSportsGamesClick1(TObject*)
{
    BrowseAndLaunch(OpenDialog7, "Sports Games (*.qvx)|*.QVX", "sportsgames");
}

void TForm1::FormStrategyGamesClick1(TObject*)
{
    // Dialog numbers do not follow the order of these handlers: 4 to 7 serve card, fighting,
    // racing and sports games, and 3 serves strategy.
    BrowseAndLaunch(OpenDialog3, "Strategy Games (*.qvx)|*.QVX", "strategygames");
}

void TForm1::OtherProducts1Click(TObject*)
{
    // This folder's name contains a space, so files picked in it depend on the quotes
    // BrowseAndLaunch puts around the path.
    BrowseAndLaunch(OpenDialog1, "Self Installable Games (*.qvx, *.exe, *.url)|*.QVX|*.exe|*.url", "Free Games");
}
