// The File menu's browse commands through the real main window: each shows its own
// dialog on its folder of the disc and starts what the user confirms there.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>

#include "filedialog/DialogDriver.h"
#include "launch/LaunchInstaller.h"
#include "platform/vcl/Application.h"
#include "support/GuiTest.h"
#include "support/LaunchSupport.h"
#include "windows/textedit.h"

namespace {

// One menu command and what is expected of it. The item and the dialog are pointers to members
// because the table is built before any Form1 exists, and each test has a new one.
struct Command {
    const char* name;
    TMenuItem* TForm1::*item;
    TOpenDialog* TForm1::*dialog;
    const char* title;
    // Labels only, compared as text. Their number also serves as the 1-based filter index of the
    // last type.
    QStringList types;
    const char* folder;   // where the dialog opens, in the disc; "" for the disc itself
    // Folders come before files and case does not count in the order: "Free Games" stands between
    // "fightinggames" and "racinggames". Files of other types are missing, such as rules.txt.
    QStringList listed;   // what it lists there with the first type selected
    // May be a path below the dialog's folder, or a name without its extension: "hoopstar" starts
    // hoopstar.qvx.
    const char* confirm;  // typed into the file-name field
    const char* started;  // the program that starts, in the disc
};

// The arcade row is the odd one: it confirms Gear Head.QVX, but quarvella.url is what starts. The
// strategy command hangs on the item named FightingGames2.
const Command kCommands[] = {
    {"arcade",
     &TForm1::ArcadeGames1,
     &TForm1::OpenDialog2,
     "Select an arcade game to install",
     {"Get the Full Game (*.qvx, *.url)"},
     "",
     {"cardandpuzzlegames", "fightinggames", "Free Games", "racinggames", "sportsgames", "strategygames",
      "quarvellademo.qvx"},
     "racinggames/Gear Head.QVX",
     "quarvella.url"},
    {"card and puzzle",
     &TForm1::CardandPuzzleGames1,
     &TForm1::OpenDialog4,
     "Select a card or puzzle game to Install",
     {"Card or Puzzle Games (*.qvx)"},
     "cardandpuzzlegames",
     {"glimmercards.qvx", "Tile Twister.QVX"},
     "Tile Twister.QVX",
     "cardandpuzzlegames/Tile Twister.QVX"},
    {"fighting",
     &TForm1::FightingGames1,
     &TForm1::OpenDialog5,
     "Select a fighting game to Install",
     {"Fighting Games (*.qvx)"},
     "fightinggames",
     {"knucklecourt.qvx", "SHADOWBOUT.QVX"},
     "knucklecourt.qvx",
     "fightinggames/knucklecourt.qvx"},
    {"racing",
     &TForm1::RacingGames1,
     &TForm1::OpenDialog6,
     "Select a racing game to Install",
     {"Racing Games (*.qvx)"},
     "racinggames",
     {"Gear Head.QVX", "turbolanes.Qvx"},
     "turbolanes.Qvx",
     "racinggames/turbolanes.Qvx"},
    {"sports",
     &TForm1::SportsGames1,
     &TForm1::OpenDialog7,
     "Select a sports game to Install",
     {"Sports Games (*.qvx)"},
     "sportsgames",
     {"hoopstar.qvx"},
     "hoopstar",
     "sportsgames/hoopstar.qvx"},
    {"strategy",
     &TForm1::FightingGames2,
     &TForm1::OpenDialog3,
     "Select a strategy game to Install",
     {"Strategy Games (*.qvx)"},
     "strategygames",
     {"empireforge.QvX"},
     "empireforge.QvX",
     "strategygames/empireforge.QvX"},
    {"more games",
     &TForm1::OtherProducts1,
     &TForm1::OpenDialog1,
     "Select A program to Install",
     {"Self Installable Games (*.qvx, *.exe, *.url)", "*.exe"},
     "Free Games",
     {"Star Hopper.qvx"},
     "Star Hopper.qvx",
     "Free Games/Star Hopper.qvx"},
};

// Every package is the recorder under a package's name, so each start leaves a record.
const char* const kDiscFiles[] = {
    "quarvellademo.qvx",
    "quarvella.url",
    "cardandpuzzlegames/glimmercards.qvx",
    "cardandpuzzlegames/Tile Twister.QVX",
    "cardandpuzzlegames/rules.txt",
    "fightinggames/knucklecourt.qvx",
    "fightinggames/SHADOWBOUT.QVX",
    "racinggames/Gear Head.QVX",
    "racinggames/turbolanes.Qvx",
    "sportsgames/hoopstar.qvx",
    "strategygames/empireforge.QvX",
    "Free Games/Star Hopper.qvx",
    "Free Games/More Free Games.url",
};

// Gives each test a disc of its own as the current folder, a main window without the splash, and a
// separate folder where started programs leave their records.
class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : kDiscFiles) {
            fs::create_directories((disc_ / file).parent_path());
            CopyProgram(RECORDER_PATH, disc_ / file);
        }
        previous_ = fs::current_path();
        // Done before the form is created and shown, as the dialogs are expected to open on
        // folders below the current one.
        fs::current_path(disc_.Path());
        Application->CreateForm(Form1);
        FirstActivation = 0;  // no splash here
        Form1->Show();
        // If the window never becomes active the test body is skipped, but TearDown still runs and
        // puts the globals back.
        ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }));
    }
    void TearDown() override
    {
        Application->DoneApplication();
        FirstActivation = 1;
        // The members are destroyed after TearDown, so the process has left the disc's folder by
        // the time disc_ goes.
        fs::current_path(previous_);
    }

    // The empty case is separate because joining an empty path adds a separator: "/tmp/x" / "" is
    // "/tmp/x/", which would not equal the folder the dialog reports.
    std::string InDisc(const std::string& relative) const
    {
        return relative.empty() ? disc_.Path().string() : (disc_ / relative).string();
    }
    std::size_t RecordCount() const
    {
        return std::distance(fs::directory_iterator(records_.Path()), fs::directory_iterator());
    }

    TempDir disc_;
    TempDir records_;
    // Must stay below records_, whose path it reads while being constructed. Programs started
    // during the test inherit the variable.
    ScopedEnv recordTo_{"QUARVELLA_RECORD_DIR", records_.Path().c_str()};
    fs::path previous_;
};

TEST_F(Commands, EachShowsItsDialogAndStartsWhatItShould)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        // Set up before the click, since the checks run while the dialog is open. TypeName comes
        // last because it confirms the name and so ends the dialog.
        WhenDialogOpens([&](FileOpenDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), c.title);
            EXPECT_EQ(TypeLabels(d), c.types);
            EXPECT_EQ(SelectedType(d), 0);
            EXPECT_EQ(d.Folder().toStdString(), InDisc(c.folder));
            EXPECT_EQ(Listed(d), c.listed);
            TypeName(d, c.confirm);
        });
        (Form1->*c.item)->Click();
        EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }));

        auto records = WaitForRecords(records_.Path(), 1);
        // Fatal, because the lines below dereference the first record.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.begin()->second.One("exe"), InDisc(c.started));
        EXPECT_EQ(records.begin()->second.All("arg").size(), 1u);
        // Without this the second command would find two records and fail the check for exactly
        // one.
        for (const auto& entry : fs::directory_iterator(records_.Path()))
            fs::remove(entry.path());
    }
}

TEST_F(Commands, ArcadeGamesStartsTheShortcutWhateverIsConfirmed)
{
    WhenDialogOpens([](FileOpenDialog& d) { TypeName(d, "no such game.qvx"); });
    Form1->ArcadeGames1->Click();
    auto records = WaitForRecords(records_.Path(), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.One("exe"), InDisc("quarvella.url"));
    // The dialog remembers the confirmed name as a full path, even though there is no such file
    // and something else was started.
    EXPECT_EQ(Form1->OpenDialog2->FileName(), InDisc("no such game.qvx"));
}

TEST_F(Commands, CancelStartsNothingAndKeepsTheDialogsMemory)
{
    // A non-zero pattern, so that even clearing the records to zero would show in the comparison
    // at the end.
    std::memset(&LaunchRecords, 0x5a, sizeof LaunchRecords);
    LaunchRecordsT before = LaunchRecords;
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        TOpenDialog* dialog = Form1->*c.dialog;
        dialog->SetFileName(InDisc("racinggames/turbolanes.Qvx"));
        // Counted from 1, unlike SelectType and SelectedType, which count from 0. This is the last
        // type: 2 for "more games", 1 for the others.
        dialog->SetFilterIndex(c.types.size());
        WhenDialogOpens([](FileOpenDialog& d) {
            SelectType(d, 0);
            // Sets the text without confirming it, so the dialog closes with both its type and its
            // name changed but not accepted.
            Part<QLineEdit>(d, "fileName")->setText("hoopstar.qvx");
            ClickCancel(d);
        });
        (Form1->*c.item)->Click();
        EXPECT_EQ(dialog->FileName(), InDisc("racinggames/turbolanes.Qvx"));
        EXPECT_EQ(dialog->FilterIndex(), c.types.size());
    }
    EXPECT_EQ(std::memcmp(&LaunchRecords, &before, sizeof before), 0);
    EXPECT_EQ(RecordCount(), 0u);
}

TEST_F(Commands, EachDialogRemembersOnlyItsOwnLastChoice)
{
    WhenDialogOpens([](FileOpenDialog& d) {
        // Type 1 here is FilterIndex 2 after the dialog closes, and type 1 again when it is
        // reopened.
        SelectType(d, 1);
        EXPECT_EQ(Listed(d), QStringList{"More Free Games.url"});
        TypeName(d, "More Free Games.url");
    });
    Form1->OtherProducts1->Click();
    EXPECT_EQ(Form1->OpenDialog1->FilterIndex(), 2);

    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.Folder().toStdString(), InDisc("racinggames"));
        // The racing dialog opens in between to show that the choice just made in the other dialog
        // has not reached it.
        EXPECT_EQ(TypedName(d), "");
        EXPECT_EQ(SelectedType(d), 0);
        ClickCancel(d);
    });
    Form1->RacingGames1->Click();

    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.Folder().toStdString(), InDisc("Free Games"));
        // Only the file name appears in the field; its folder is the one the dialog opens on.
        EXPECT_EQ(TypedName(d), "More Free Games.url");
        EXPECT_EQ(SelectedType(d), 1);
        ClickCancel(d);
    });
    Form1->OtherProducts1->Click();
}

}  // namespace
