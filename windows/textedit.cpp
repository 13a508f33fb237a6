#include "windows/textedit.h"

#include <string>

#include "launch/LaunchInstaller.h"
#include "windows/AboutVX.h"
#include "windows/Descriptions.h"
#include "windows/SneekPeek.h"
#include "windows/SplashScreen.h"

TForm1* Form1 = nullptr;
std::uint8_t FirstActivation = 1;

namespace {

// The fixed command lines, in writable storage as the process call may expect.
char FeaturedPackage[] = "quarvellademo.qvx";
char FullGameShortcut[] = "quarvella.url";

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm1Base(AOwner)
{
    ReadDescription(BuiltInDescription);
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
