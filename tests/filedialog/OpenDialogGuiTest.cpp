// The component over the real dialog, driven with keys and clicks.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "filedialog/DialogDriver.h"
#include "filedialog/DiscFixture.h"
#include "launch/LaunchInstaller.h"
#include "platform/desktop/Placement.h"
#include "support/LaunchSupport.h"

namespace {

// The small disc of the tests, opened on its "Free Games" folder.
class DialogTest : public DiscFixture {
protected:
    // The base class comes first: it creates the disc that Path() builds on and makes it the
    // current directory.
    void SetUp() override
    {
        DiscFixture::SetUp();
        // The names cover what the tests need: suffixes in mixed case, a file that neither type
        // shows (notes.txt), one that only the second type shows (link.URL), a subfolder, and two
        // names that differ by a leading blank.
        for (const char* file : {"Free Games/Alpha.qvx", "Free Games/beta.QVX", "Free Games/Mixed.QvX",
                                 "Free Games/notes.txt", "Free Games/link.URL", "Free Games/sub/inner.qvx",
                                 "racinggames/Speed.qvx", "racinggames/ Speed.qvx", "racinggames/Turbo.url"}) {
            QString path = Path(file);
            // Also creates the folders on the way, so "Free Games/sub/inner.qvx" is what brings
            // "sub" into being.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file;
        }
        // Relative on purpose; it is resolved against the disc, the current directory at this
        // point.
        dialog_.SetInitialDir("Free Games");
    }
};

TEST_F(DialogTest, ShowsTitleTypesAndMatchingFilesFoldersFirst)
{
    dialog_.SetTitle("Select A program to Install");
    // Has to be set up before Execute(), which does not return until the dialog closes. The
    // captured references stay valid because the action runs inside that call.
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Select A program to Install");
        EXPECT_EQ(d.Folder(), Path("Free Games"));
        // The filter's four parts are read in pairs of label and mask. The long label goes with
        // *.QVX, and "*.exe" is the label of the second type, whose mask is *.url. That is why
        // type 1 lists link.URL below.
        EXPECT_EQ(TypeLabels(d), QStringList({"Self Installable Games (*.qvx, *.exe, *.url)", "*.exe"}));
        EXPECT_EQ(SelectedType(d), 0);
        EXPECT_EQ(Listed(d), QStringList({"sub", "Alpha.qvx", "beta.QVX", "Mixed.QvX"}));
        SelectType(d, 1);
        EXPECT_EQ(Listed(d), QStringList({"sub", "link.URL"}));
        ClickCancel(d);
    });
    EXPECT_FALSE(dialog_.Execute());
}

TEST_F(DialogTest, ComesStraightBackWhenMinimisedOrMaximised)
{
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Taken before the state changes, as the size that the dialog must come back to.
        const QSize size = d.size();
        for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
            // Sets the state directly, since the title bar offers no button for it.
            d.setWindowState(state);
            // The window system may answer later, so state and size are each waited for.
            EXPECT_TRUE(WaitFor([&] { return d.windowState() == Qt::WindowNoState && d.isVisible(); })) << state;
            EXPECT_TRUE(WaitFor([&] { return d.size() == size; })) << state;
        }
        ClickCancel(d);
    });
    EXPECT_FALSE(dialog_.Execute());
}

TEST_F(DialogTest, CancelKeepsFileNameAndFilterIndex)
{
    dialog_.SetFileName("/somewhere/else.qvx");
    // The component counts types from 1 and the dialog's box from 0, so 2 here is index 1 there.
    dialog_.SetFilterIndex(2);
    // The button, the Escape key and closing the window must all count as a cancel.
    std::function<void(FileOpenDialog&)> ways[] = {
        [](FileOpenDialog& d) { ClickCancel(d); },
        [](FileOpenDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](FileOpenDialog& d) { d.close(); },
    };
    for (auto& way : ways) {
        WhenDialogOpens([&](FileOpenDialog& d) {
            // Type and name are both changed first, so a cancel that wrote them back would show in
            // the checks after Execute().
            SelectType(d, 0);
            Part<QLineEdit>(d, "fileName")->setText("Alpha.qvx");
            way(d);
        });
        EXPECT_FALSE(dialog_.Execute());
        EXPECT_EQ(dialog_.FileName(), "/somewhere/else.qvx");
        EXPECT_EQ(dialog_.FilterIndex(), 2);
    }
}

TEST_F(DialogTest, ConfirmedChoiceIsRememberedForTheNextUse)
{
    WhenDialogOpens([](FileOpenDialog& d) {
        SelectType(d, 1);
        TypeName(d, "link.URL");
    });
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(dialog_.FileName(), PathS("Free Games/link.URL"));
    // Index 1 in the box comes back as 2 in the component.
    EXPECT_EQ(dialog_.FilterIndex(), 2);

    dialog_.SetInitialDir("racinggames");  // the last file's folder takes precedence
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.Folder(), Path("Free Games"));
        EXPECT_EQ(TypedName(d), "link.URL");
        EXPECT_EQ(SelectedType(d), 1);
        ClickCancel(d);
    });
    EXPECT_FALSE(dialog_.Execute());
}

TEST_F(DialogTest, TypedNamesAreTakenInTheShownFolder)
{
    // A name need not exist to be accepted. "newgame" has no extension and gets .qvx from the
    // default "*.qvx", and the ".." is resolved, so the result holds a plain path.
    struct {
        const char* typed;
        QString expected;
    } cases[] = {
        {"Mixed.QvX", Path("Free Games/Mixed.QvX")},
        {"not there.qvx", Path("Free Games/not there.qvx")},
        {"newgame", Path("Free Games/newgame.qvx")},
        {"../racinggames/Speed.qvx", Path("racinggames/Speed.qvx")},
    };
    for (const auto& c : cases) {
        WhenDialogOpens([&](FileOpenDialog& d) { TypeName(d, c.typed); });
        ASSERT_TRUE(dialog_.Execute()) << c.typed;
        EXPECT_EQ(dialog_.FileName(), c.expected.toStdString()) << c.typed;
        // A remembered name would decide the folder of the next dialog; clearing it makes each
        // case start from "Free Games" again.
        dialog_.SetFileName("");
    }
}

TEST_F(DialogTest, EveryRowClickedIsTheFileOpened)
{
    // The dialog comes back with its last choice; a click fills the name even on the row
    // that is current already, and the name of a row is taken as it is, blanks and all.
    struct {
        const char* what;
        int type;
        const char* row;
        const char* opened;
    } cases[] = {
        {"the first row of the other type's list", 1, "Turbo.url", "racinggames/Turbo.url"},
        {"a name with a leading blank", 0, " Speed.qvx", "racinggames/ Speed.qvx"},
        {"the row of the last choice", 0, "Speed.qvx", "racinggames/Speed.qvx"},
    };
    for (const auto& c : cases) {
        // Puts every case back to the same start: the racinggames folder, Speed.qvx as the last
        // choice and the first type.
        dialog_.SetFileName(PathS("racinggames/Speed.qvx"));
        dialog_.SetFilterIndex(1);
        WhenDialogOpens([&](FileOpenDialog& d) {
            SelectType(d, c.type);
            ClickRow(d, c.row);
            EXPECT_EQ(TypedName(d), c.row) << c.what;
            ClickOpen(d);
        });
        ASSERT_TRUE(dialog_.Execute()) << c.what;
        EXPECT_EQ(dialog_.FileName(), PathS(c.opened)) << c.what;
    }
}

TEST_F(DialogTest, NamesThatAreNotUtf8AreShownReadablyAndStartedByTheirBytes)
{
    // The byte 0xe9 of an old disc, and the replacement character that a careless decoding
    // would make of it, side by side in a folder whose own name is such a byte.
    const std::string folder = PathS("old") + "\xe9", old = "caf\xe9.qvx", replaced = "caf\xef\xbf\xbd.qvx";
    // Declared before the variable that names it, so the variable is restored before the folder
    // goes.
    TempDir records;
    ScopedEnv recordTo("QUARVELLA_RECORD_DIR", records.Path().c_str());
    // Both names get a working program, so starting the wrong one would show as a wrong path and
    // not merely as a failed start.
    for (const std::string& name : {old, replaced})
        CopyProgram(RECORDER_PATH, fs::path(folder) / name);
    dialog_.SetInitialDir(folder);
    // Starts the confirmed file through the launcher and returns the path that the started program
    // recorded, or an empty string unless there is exactly one record.
    auto startConfirmed = [&] {
        // The quotes keep a path with blanks together as one program name.
        std::string commandLine = "\"" + dialog_.FileName() + "\"";
        LaunchInstaller(commandLine.data());
        auto started = WaitForRecords(records.Path(), 1);
        // Cleared so that the second start cannot be satisfied by the record of the first.
        for (const auto& entry : fs::directory_iterator(records.Path()))
            fs::remove(entry.path());
        return started.size() == 1 ? started.begin()->second.One("exe") : std::string();
    };

    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.Folder(), Path("old\u00e9"));
        // The lone byte 0xe9 is shown as é, while the bytes ef bf bd are valid UTF-8 for U+FFFD
        // and are shown as that character.
        EXPECT_EQ(Listed(d), QStringList({"caf\u00e9.qvx", "caf\ufffd.qvx"}));
        ClickRow(d, "caf\u00e9.qvx");
        ClickOpen(d);
    });
    ASSERT_TRUE(dialog_.Execute());
    // The path must carry the byte 0xe9 itself; the shown é encoded as UTF-8 would be c3 a9 and
    // name another file.
    EXPECT_EQ(dialog_.FileName(), folder + "/" + old);
    EXPECT_EQ(startConfirmed(), folder + "/" + old);

    // Alone, and confirmed again as the dialog remembers it.
    fs::remove(fs::path(folder) / replaced);
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(TypedName(d), "caf\u00e9.qvx");
        // Enter is pressed on the name as it was filled in, so the shown text has to lead back to
        // the bytes on disk without a row being clicked.
        QTest::keyClick(Part<QLineEdit>(d, "fileName"), Qt::Key_Return);
    });
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(startConfirmed(), folder + "/" + old);
}

TEST_F(DialogTest, RelativeInitialFolderFollowsTheCurrentDirectory)
{
    // The disc's root has no "sub", so the folder is found only if the current directory at the
    // time of use counts. TearDown leaves this directory again.
    QDir::setCurrent(Path("Free Games"));
    dialog_.SetInitialDir("sub");
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.Folder(), Path("Free Games/sub"));
        ClickCancel(d);
    });
    dialog_.Execute();
}

TEST_F(DialogTest, FoldersAreEnteredAndLeftFromTheKeyboard)
{
    WhenDialogOpens([&](FileOpenDialog& d) {
        TypeName(d, "sub");
        EXPECT_EQ(d.Folder(), Path("Free Games/sub"));
        // Entering a folder uses up the typed name; left in place, it would be taken for a name
        // inside "sub".
        EXPECT_EQ(TypedName(d), "");
        auto* list = Part<QTableView>(d, "list");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Backspace);
        EXPECT_EQ(d.Folder(), Path("Free Games"));
        // Going up makes the folder just left the current row, so Return leads back into it.
        // CurrentName() also waits for the listing, without which that row might not be there yet.
        EXPECT_EQ(CurrentName(d), "sub");
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(d.Folder(), Path("Free Games/sub"));
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(list, Qt::Key_Backspace);
        // End goes to the last row present, which is the last file only when the folder is read
        // through.
        AwaitListing(d);
        QTest::keyClick(list, Qt::Key_End);
        EXPECT_EQ(TypedName(d), "Mixed.QvX");
        QTest::keyClick(list, Qt::Key_Home);  // sub, then Alpha.qvx
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(TypedName(d), "Alpha.qvx");
        QTest::keyClick(list, Qt::Key_Return);
    });
    ASSERT_TRUE(dialog_.Execute());
    EXPECT_EQ(dialog_.FileName(), PathS("Free Games/Alpha.qvx"));
}

TEST_F(DialogTest, PathOf260CharactersOrMoreIsNotReturned)
{
    for (int length : {259, 260}) {
        std::string path = Path("Free Games/").toStdString();
        // Fills up to the exact length: with 30 bytes of folder path, 259 - 30 - 4 = 225 letters
        // and ".qvx" make 259.
        path += std::string(length - path.size() - 4, 'x') + ".qvx";
        dialog_.SetFileName("kept.qvx");
        WhenDialogOpens([&](FileOpenDialog& d) { TypeName(d, QString::fromStdString(path)); });
        bool confirmed = dialog_.Execute();
        // 259 is the longest path returned; at 260 Execute() reports false and the earlier name
        // stays.
        EXPECT_EQ(confirmed, length < 260) << length;
        EXPECT_EQ(dialog_.FileName(), confirmed ? path : "kept.qvx") << length;
    }
}

TEST_F(DialogTest, BlocksOtherWindowsAndGivesBackActivation)
{
    QWidget main;
    auto* button = new QPushButton("press", &main);
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    main.show();
    main.activateWindow();
    // Activation arrives as an event. Had the window never been active, getting it back at the end
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeWindow(), &d);
        // Through the window system, where modality is enforced.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        // Placed by its outer frame, inside the screen's available area.
        QRect screen = d.screen()->geometry();
        QRect area = d.screen()->availableGeometry();
        QSize outer = d.frameGeometry().size();
        // The centring goes by the whole screen, and the result is then moved into the area that
        // panels leave free.
        EXPECT_EQ(d.pos(), KeptInside(QRect(CentredWithAThirdAbove(outer, screen), outer), area));
        // The only other window here is an ordinary one, so the dialog has no reason to stay on
        // top.
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ClickCancel(d);
    });
    dialog_.Execute();
    EXPECT_EQ(presses, 0);
    // Waited for, because the window system hands activation back some time after the dialog has
    // closed.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
}

TEST_F(DialogTest, StaysOnTopWhenAWindowOfOursDoes)
{
    // An ordinary dialog could open hidden behind such a window while blocking input to it.
    QWidget splash(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    splash.show();
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ClickCancel(d);
    });
    dialog_.Execute();
}

}  // namespace
