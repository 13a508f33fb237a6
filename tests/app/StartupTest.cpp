/*
 * Runs the launcher's real start-up in the test process and checks which windows it makes, how it
 * reports errors and how it cleans up. LauncherMain blocks until the program ends, so the checks
 * of the running program are queued with zero timers beforehand and fire once an event loop turns.
 * The forms are global pointers that outlive LauncherMain; DoneApplication destroys them and
 * leaves the pointers null, which lets the next start begin afresh. Two further tests need no
 * start: one gives the application other settings, the other checks the wording of error messages.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/Startup.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Graphics.h"
#include "support/GuiTest.h"
#include "windows/AboutVX.h"
#include "windows/OKBottomDlg.h"
#include "windows/OtherProducts.h"
#include "windows/SneekPeek.h"
#include "windows/SplashScreen.h"
#include "windows/textedit.h"

namespace {

class Startup : public testing::Test {
protected:
    void TearDown() override
    {
        // A test that has already cleaned up gets here a second time, so DoneApplication has to
        // cope with having no forms left.
        Application->DoneApplication();
        FirstActivation = 1;
    }
};

// Reads the global pointers anew at each call, so the same call gives live forms before the
// clean-up and nulls after it.
std::vector<TForm*> AllForms()
{
    return {Form1, OKBottomDlg, AboutVORIX, OtherProducts, SplashScreen, SneekPeek};
}

}  // namespace

TEST_F(Startup, CreatesWindowsInOrderShowsMainCentredAndDestroysInReverse)
{
    std::vector<std::string> created, destroyed;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < Application->ComponentCount(); ++i)
            created.push_back(Application->Components(i)->Name());
        EXPECT_EQ(Application->MainForm(), Form1);
        EXPECT_EQ(Application->Title(), "Quarvella Demo Version");
        EXPECT_TRUE(Form1->Visible());
        // SplashScreen is left out, as nothing is claimed about whether it shows at this moment.
        // The casts give the list one element type.
        for (TForm* f : {static_cast<TForm*>(OKBottomDlg), static_cast<TForm*>(AboutVORIX),
                         static_cast<TForm*>(OtherProducts), static_cast<TForm*>(SneekPeek)})
            EXPECT_FALSE(f->Widget()->isVisible()) << f->Name();

        QRect screen = QGuiApplication::primaryScreen()->geometry();
        QWidget* w = Form1->Widget();
        EXPECT_EQ(Form1->ClientWidth(), 393);
        EXPECT_EQ(Form1->ClientHeight(), 569);
        // Centred by its outer size, frame included.
        QRect outer = w->frameGeometry();
        EXPECT_EQ(outer.topLeft(),
                  QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));

        for (TForm* f : AllForms()) {
            // The form's own handler is kept and still called, so noting the name does not replace
            // the usual clean-up. The lambda holds destroyed by reference, so the forms must be
            // destroyed before this test's body ends.
            auto previous = f->OnDestroy;
            f->OnDestroy = [&destroyed, previous, name = f->Name()](TObject* s) {
                destroyed.push_back(name);
                previous(s);
            };
        }
        // The title bar's close is never held back, splash or not.
        Form1->Widget()->close();
    });
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_TRUE(Form1->Widget()->isVisible()) << "closing ends the loop; the clean-up hides";
    Application->DoneApplication();

    std::vector<std::string> order = {"Form1",         "OKBottomDlg",  "AboutVORIX",
                                      "OtherProducts", "SplashScreen", "SneekPeek"};
    EXPECT_EQ(created, order);
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(destroyed, order);
    for (TForm* f : AllForms())
        EXPECT_EQ(f, nullptr);
}

TEST_F(Startup, BrokenDescriptionShowsTheBoxAndEndsWithoutTheMainWindow)
{
    // The main window's description breaks after its own events are bound; the
    // gallery's when the earlier windows exist.
    std::string mainWindow = BuiltInDescription("textedit");
    // The new line pushes PixelsPerInch down and takes its place, which is where the 25 in the
    // expected message comes from. Without that property find gives npos and insert throws.
    mainWindow.insert(mainWindow.find("  PixelsPerInch"), "  Colour = clRed\n");
    struct {
        std::string module, text, message;
    } cases[] = {
        {"textedit", mainWindow, "Error reading textedit.form, line 25, Form1.Colour: unknown property."},
        {"SneekPeek", "object SneekPeek: TSneekPeek\n  Caption = 'x'\n  Colour = clRed\nend\n",
         "Error reading SneekPeek.form, line 3, SneekPeek.Colour: unknown property."},
    };
    for (const auto& c : cases) {
        ReplacedDescriptions broken(c.module, c.text);
        BoxSeen box;
        bool mainShown = false;
        // Armed before the start, because the box comes up inside LauncherMain.
        AnswerNextBox(box);
        // Form1 is checked for null first: in the textedit case its construction fails.
        QTimer::singleShot(0, [&] { mainShown = Form1 && Form1->Visible(); });
        EXPECT_EQ(LauncherMain(), 1) << c.module << ": a start that failed is no success";
        EXPECT_TRUE(box.shown) << c.module;
        EXPECT_FALSE(mainShown) << c.module;
        EXPECT_EQ(box.title, "Quarvella Demo Version");
        EXPECT_TRUE(box.stopIcon);
        EXPECT_EQ(box.text, c.message);
        // Construction failed: the reference is null again, the earlier windows still
        // exist until the clean-up destroys them.
        if (c.module == "SneekPeek") {
            EXPECT_EQ(SneekPeek, nullptr);
            ASSERT_NE(Form1, nullptr);
            EXPECT_FALSE(Form1->Widget()->isVisible());
        } else {
            EXPECT_EQ(Form1, nullptr);
        }
        // The next case starts the launcher again in this process, so the forms of this one must
        // go first.
        Application->DoneApplication();
        EXPECT_EQ(Form1, nullptr);
    }
}

TEST_F(Startup, ExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    BoxSeen box;
    bool stillRunning = false;
    QTimer::singleShot(0, [&] {
        AnswerNextBox(box);
        Form1->Image6->OnDblClick = [](TObject*) { throw Exception("Cannot open the gallery"); };
        Form1->Image6->DblClick();
        // Taken between the two throws: the first error has been shown and answered by now, and
        // the main window must still be there.
        stillRunning = Form1->Visible() && !Application->Terminated();
        Form1->Image6->OnDblClick = [](TObject*) { throw EAbort(); };
        Form1->Image6->DblClick();  // silent
        Form1->Close();
    });
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(box.text, "Cannot open the gallery.");
}

TEST(ProgramSettings, TheApplicationTakesTheIdAndPictureFolderItIsGiven)
{
    // The settings belong to the one shared Application, so the destructor puts the launcher's
    // back even if a picture below throws.
    struct Restore {
        ~Restore() { Application->Initialize(LauncherSettings()); }
    } restore;
    Application->Initialize({"org.example.Other", "other.ico", ":/windows/"});
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.example.Other");
    EXPECT_THROW(TPicture("deck-image4.bmp"), FormValueError);

    Application->Initialize(LauncherSettings());
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), LauncherSettings().AppId);
    EXPECT_EQ(TPicture("deck-image4.bmp").Size(), QSize(120, 185));
}

TEST(ErrorBox, FullStopRule)
{
    // The rows fit one rule: a full stop is added when the last character sorts after '.' (0x2E).
    // So '3', ':' and '?' get one, while ' ', '!' and ')' do not, and an empty text stays empty.
    // The last byte of the accented letter is 0xA9, negative as a signed char, yet it counts as
    // after '.'.
    struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Why?", "Why?."},
        {"Count 3", "Count 3."},
        {"(x)", "(x)"},
        {"trailing ", "trailing "},
        {"Key:", "Key:."},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExceptionBoxText(c.message), c.shown) << c.message;
}
