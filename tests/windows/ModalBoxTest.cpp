/*
 * Opens the About box and the gallery modally over the main window and checks how they close,
 * where they appear, what they block and that they give no hints. ShowModalAnd takes the steps to
 * perform while a box is up and returns its modal result. Those steps have to end by closing the
 * box, so they store their findings in locals that are checked afterwards. Boxes lists both
 * windows with their button and opening command, which lets one loop body cover the two.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "WindowTest.h"
#include "platform/vcl/Application.h"
#include "windows/AboutVX.h"
#include "windows/SneekPeek.h"
#include "windows/textedit.h"

namespace {

// The main window with the About box and the gallery; no splash, and the main window's
// picture counts its clicks instead of starting an installer.
class ModalBox : public testing::Test {
protected:
    void SetUp() override
    {
        FirstActivation = 0;
        Application->CreateForm(Form1);
        Application->CreateForm(AboutVORIX);
        Application->CreateForm(SneekPeek);
        Form1->Image3->OnClick = [this](TObject*) { ++installerClicks; };
        Form1->Show();
        // Waits for activation and not just visibility, because the tests send keys and check
        // which window is active.
        ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }));
    }
    void TearDown() override
    {
        Application->DoneApplication();
        FirstActivation = 1;
    }

    struct Box {
        const char* name;
        TForm* form;
        TButton* button;
        std::function<void()> open;  // the main window's command
    };
    // Reads the global form pointers at the call, so it must run after SetUp has created the
    // forms.
    std::vector<Box> Boxes() const
    {
        return {
            {"About", AboutVORIX, AboutVORIX->Button1, [] { Form1->AboutVORIXM->Click(); }},
            {"gallery", SneekPeek, SneekPeek->Button1, [] { Form1->Image6->DblClick(); }},
        };
    }

    // Counts the clicks that get through to the main window's picture.
    int installerClicks = 0;
};

// Where things are, in client coordinates.
const QPoint mainPicture(200, 300);
const QPoint mainStrip(100, 556);
QPoint Centre(TControl* c)
{
    return c->BoundsRect().center();
}

}  // namespace

// Each case performs one action on an open box and records whether it closed. Both outcomes end in
// mrCancel, since a box left open is closed by the test itself, so stillUp is what tells them
// apart.
TEST_F(ModalBox, EveryWayOfClosingEndsWithCancel)
{
    // The button's result shows while its handler runs; the handler's Close overrides it.
    std::vector<int> resultInButtonHandler;
    for (const Box& box : Boxes()) {
        auto real = box.button->OnClick;
        // The wrapper notes the modal result and then calls the original handler, which does the
        // closing. The form is captured by value because box refers to an element of a temporary
        // list that is gone after the loop.
        box.button->OnClick = [&resultInButtonHandler, form = box.form, real](TObject* s) {
            resultInButtonHandler.push_back(form->ModalResult());
            real(s);
        };
    }
    // Returns the click as an action to run later, once the box is up.
    auto click = [](TForm* f, QPoint p) { return [f, p] { ClickClient(f, p); }; };
    struct {
        const char* name;
        TForm* form;
        std::function<void()> action;
        bool closes;
        bool viaButton;
    } cases[] = {
        {"About: button clicked", AboutVORIX, [] { QTest::mouseClick(AboutVORIX->Button1->Widget(), Qt::LeftButton); },
         true, true},
        {"About: Enter on the focused button", AboutVORIX, [] { KeyToWindow(AboutVORIX, Qt::Key_Return); }, true, true},
        {"About: Space on the focused button", AboutVORIX, [] { KeyToWindow(AboutVORIX, Qt::Key_Space); }, true, true},
        {"About: title bar", AboutVORIX, [] { AboutVORIX->Widget()->close(); }, true, false},
        {"About: left margin", AboutVORIX, click(AboutVORIX, {4, 150}), true, false},
        {"About: beside the button", AboutVORIX, click(AboutVORIX, {300, 295}), true, false},
        {"About: panel", AboutVORIX, click(AboutVORIX, {340, 270}), false, false},
        {"About: picture", AboutVORIX, click(AboutVORIX, {150, 120}), false, false},
        {"About: Escape", AboutVORIX, [] { KeyToWindow(AboutVORIX, Qt::Key_Escape); }, false, false},
        {"gallery: button clicked", SneekPeek, [] { QTest::mouseClick(SneekPeek->Button1->Widget(), Qt::LeftButton); },
         true, true},
        {"gallery: Enter on the focused button", SneekPeek, [] { KeyToWindow(SneekPeek, Qt::Key_Return); }, true, true},
        {"gallery: title bar", SneekPeek, [] { SneekPeek->Widget()->close(); }, true, false},
        {"gallery: background", SneekPeek, click(SneekPeek, {150, 445}), false, false},
        {"gallery: picture", SneekPeek, click(SneekPeek, {60, 60}), false, false},
        {"gallery: corner picture", SneekPeek, click(SneekPeek, {40, 470}), false, false},
        {"gallery: text", SneekPeek, click(SneekPeek, Centre(SneekPeek->Label15)), false, false},
        {"gallery: Escape", SneekPeek, [] { KeyToWindow(SneekPeek, Qt::Key_Escape); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resultInButtonHandler.clear();
        bool stillUp = false;
        int result = ShowModalAnd(c.form, [&] {
            // The same form is shown many times, so the mrCancel of the previous case must have
            // been cleared on opening.
            EXPECT_EQ(c.form->ModalResult(), mrNone);
            c.action();
            Settle();
            // A box counts as open while it is visible and has no result yet; Settle comes first
            // so that a close on its way can take effect.
            stillUp = c.form->Widget()->isVisible() && c.form->ModalResult() == mrNone;
            if (stillUp)
                c.form->Close();
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(stillUp, !c.closes);
        // One entry of mrOk shows that the handler ran exactly once, with the button's own result
        // set before Close turned it into mrCancel. The other routes must leave the list empty.
        EXPECT_EQ(resultInButtonHandler, c.viaButton ? std::vector<int>{mrOk} : std::vector<int>{});
        EXPECT_FALSE(c.form->Widget()->isVisible());
    }
}

// Neither box has been shown before in this test, so the first position is the centred one. The
// second must be where the move left it, 37 right and 21 up, and not centred again.
TEST_F(ModalBox, OpensAgainWithTheSameContentWhereItWasLeft)
{
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const Box& box : Boxes()) {
        SCOPED_TRACE(box.name);
        QWidget* w = box.form->Widget();
        QPoint first, second;
        QImage firstLook, secondLook;
        ShowModalAnd(box.form, [&] {
            first = w->pos();
            firstLook = Grab(box.form->ClientWidget());
            w->move(first + QPoint(37, -21));  // the user drags it
            box.form->Close();
        });
        // pos() refers to the corner of the frame, so the outer size belongs in the sum. With a
        // screen 1000 wide and a frame of 401, the division gives x 299.
        QSize outer = w->frameGeometry().size();  // centred by its size with the frame
        EXPECT_EQ(first, QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
        int result = ShowModalAnd(box.form, [&] {
            second = w->pos();
            secondLook = Grab(box.form->ClientWidget());
            QTest::mouseClick(box.button->Widget(), Qt::LeftButton);
        });
        EXPECT_EQ(second, first + QPoint(37, -21));
        EXPECT_EQ(firstLook, secondLook);
        EXPECT_EQ(result, mrCancel);
    }
}

TEST_F(ModalBox, MainWindowTakesNoInputWhileUpAndIsActiveAfter)
{
    for (const Box& box : Boxes()) {
        SCOPED_TRACE(box.name);
        // The starting values are the failing ones, so the checks below cannot pass if the steps
        // never run.
        bool otherBoxOpened = true, menuOpened = true, tied = false, keyboardBack = false;
        int clicksWhileUp = -1;
        int result = ShowModalAnd(
            box.form,
            [&] {
                tied = box.form->Widget()->windowHandle()->transientParent() == Form1->Widget()->windowHandle();
                // The main window's close button, where the window manager still offers it.
                Form1->Widget()->close();
                // A window manager that gives the main window the keyboard (a click on it).
                Form1->Widget()->activateWindow();
                // Activating the main window must not last: the box has to become the active
                // window again.
                keyboardBack = WaitFor([&box] { return QApplication::activeWindow() == box.form->Widget(); });
                ClickClient(Form1, mainPicture);
                ClickClient(Form1, mainStrip, true);
                // Alt+H is the mnemonic of the main window's "&Help" menu, which would open as a
                // popup.
                KeyToWindow(Form1, Qt::Key_H, Qt::AltModifier);
                Settle();
                clicksWhileUp = installerClicks;
                // The box under test is visible itself, so both being visible means that the strip
                // or the menu opened the other one.
                otherBoxOpened = AboutVORIX->Widget()->isVisible() && SneekPeek->Widget()->isVisible();
                menuOpened = QApplication::activePopupWidget() != nullptr;
                // Closes a menu that did open, so that it cannot get in the way of the click that
                // ends the box.
                if (menuOpened)
                    QApplication::activePopupWidget()->close();
                QTest::mouseClick(box.button->Widget(), Qt::LeftButton);
            },
            box.open);
        EXPECT_EQ(result, mrCancel);
        EXPECT_TRUE(tied) << "the box does not name the main window as its own";
        EXPECT_FALSE(Application->Terminated()) << "the main window closed behind the box";
        EXPECT_TRUE(keyboardBack) << "the keyboard stayed with the main window behind the box";
        EXPECT_EQ(clicksWhileUp, 0);
        EXPECT_FALSE(otherBoxOpened);
        EXPECT_FALSE(menuOpened);
        EXPECT_TRUE(WaitFor([] { return QApplication::activeWindow() == Form1->Widget(); }));
        // The same click reaches the main window again once the box is gone.
        ClickClient(Form1, mainPicture);
        // Exactly one: the click made while the box was up must not have been held back and
        // delivered now.
        EXPECT_EQ(installerClicks, 1);
        installerClicks = 0;
    }
}

TEST_F(ModalBox, NoTooltipAnywhere)
{
    struct {
        TForm* form;
        std::vector<QPoint> points;
    } cases[] = {
        {AboutVORIX, {{150, 120}, {340, 270}, {170, 292}, {4, 150}}},
        {SneekPeek, {{60, 60}, {250, 400}, {40, 470}, {260, 460}, {260, 485}, {150, 445}}},
    };
    THintManager& hints = Application->Hints();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form->Name());
        ShowModalAnd(c.form, [&] {
            for (QPoint p : c.points) {
                // The move goes to the native window, which counts from the window's corner, so
                // the client point is converted with mapTo.
                QTest::mouseMove(c.form->Widget()->windowHandle(), c.form->ClientWidget()->mapTo(c.form->Widget(), p));
                Settle(20);
                // A delay of -1 means that no hint is waiting, which can be seen without sitting
                // out the pause.
                EXPECT_EQ(hints.PendingDelay(), -1) << p.x() << "," << p.y();
                EXPECT_FALSE(hints.Showing());
            }
            c.form->Close();
        });
    }
    // The same moves over the main window do bring its hint.
    QTest::mouseMove(Form1->Widget()->windowHandle(), Form1->ClientWidget()->mapTo(Form1->Widget(), mainPicture));
    Settle(20);
    // Without this counter-check, moves that reached no window at all would pass the loop above.
    EXPECT_EQ(hints.PendingText(), "Click your left mouse button to install the game.");
}
