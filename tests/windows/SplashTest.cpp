/*
 * Checks when the splash comes up and when it goes away, with two fixtures. Splash creates just
 * the main window and the splash, calls Timer1->Tick() by hand, and reads the outcome from
 * SplashActive, visibility and counted show and hide events. SplashRun queues its steps and lets
 * LauncherMain run them inside the program's own event loop. Both work on global forms and the
 * FirstActivation flag, so each TearDown ends the application and sets the flag back to 1. A
 * separate test holds TTimer against a real clock.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include "WindowTest.h"
#include "app/Startup.h"
#include "platform/vcl/Application.h"
#include "windows/AboutVX.h"
#include "windows/SneekPeek.h"
#include "windows/SplashScreen.h"
#include "windows/textedit.h"

namespace {

// Counts how often a widget is shown and hidden, and notes the activation flag at the
// last showing.
class ShowCounter : public QObject {
public:
    int shows = 0;
    int hides = 0;
    // Stays -1 until a Show event arrives, which tells a splash that was not shown from a flag
    // value of 0 or 1.
    int firstActivationAtShow = -1;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            ++shows;
            firstActivationAtShow = FirstActivation;
        }
        if (event->type() == QEvent::Hide)
            ++hides;
        // False passes the event on to the widget; true would swallow it and change the behaviour
        // being counted.
        return false;
    }
};

// The main window and the splash on their own; their timer is driven by hand.
class Splash : public testing::Test {
protected:
    void TearDown() override
    {
        Application->DoneApplication();
        // The flag is a global that outlives the forms. A showing leaves it at 0, and at 0 an
        // activation no longer brings up the splash.
        FirstActivation = 1;
    }

    void Create()
    {
        // The table test calls Create once per case, so the forms and the flag of the previous
        // case have to go first.
        Application->DoneApplication();
        FirstActivation = 1;
        Application->CreateForm(Form1);
        Application->CreateForm(SplashScreen);
        auto real = Form1->OnActivate;
        // The form's own handler is copied and called after the count, so the main window behaves
        // as usual while ActivateMain can wait for the count to rise.
        Form1->OnActivate = [this, real](TObject* sender) {
            ++activations;
            real(sender);
        };
        counter.shows = 0;
        counter.hides = 0;
        counter.firstActivationAtShow = -1;
        SplashScreen->Widget()->installEventFilter(&counter);
        activations = 0;
    }

    // Makes the main window the active one, anew each time.
    void ActivateMain()
    {
        int before = activations;
        if (!Form1->Widget()->isVisible()) {
            Form1->Show();
        } else {
            // Activating a window that is already active brings no new activation, so another
            // window has to take over first.
            if (QApplication::activeWindow() == Form1->Widget()) {
                other.show();
                other.activateWindow();
                ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == &other; }));
            }
            Form1->Widget()->activateWindow();
        }
        ASSERT_TRUE(WaitFor([&] { return activations > before; }));
    }

    // Combines two independent facts: whether SplashActive is 1 and whether the widget is visible.
    // With a tick and then an activation, the tick clears SplashActive before any showing, and the
    // activation still shows the splash: flag 0 but visible gives "Late".
    static std::string State()
    {
        bool visible = SplashScreen->Widget()->isVisible();
        if (SplashScreen->SplashActive == 1)
            return visible ? "Showing" : "Waiting";
        return visible ? "Late" : "Done";
    }

    ShowCounter counter;
    QWidget other;
    int activations = 0;
};

}  // namespace

TEST_F(Splash, StatesFollowActivationsAndTicks)
{
    // A = the main window becomes active, T = a tick of the splash's timer.
    struct {
        const char* name;
        const char* events;
        std::vector<std::string> states;  // after each event
        int shows;
    } cases[] = {
        {"usual run", "ATTA", {"Showing", "Done", "Done", "Done"}, 1},
        {"tick before the first activation", "TATA", {"Done", "Late", "Done", "Done"}, 1},
        {"activations while showing", "AAAT", {"Showing", "Showing", "Showing", "Done"}, 1},
        {"never activated", "TT", {"Done", "Done"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Create();
        // Armed by construction, before any showing.
        EXPECT_EQ(State(), "Waiting");
        EXPECT_TRUE(SplashScreen->Timer1->Running());
        EXPECT_EQ(SplashScreen->Timer1->Interval(), 7000);
        for (size_t i = 0; i < c.states.size(); ++i) {
            if (c.events[i] == 'A')
                ActivateMain();
            else
                SplashScreen->Timer1->Tick();
            // Lets queued events run before the state is read, so that a showing set off by the
            // activation is not missed.
            Settle();
            EXPECT_EQ(State(), c.states[i]) << "after event " << i + 1 << " (" << c.events[i] << ")";
            EXPECT_TRUE(SplashScreen->Timer1->Running()) << "the timer repeats";
        }
        EXPECT_EQ(counter.shows, c.shows);
        EXPECT_EQ(counter.firstActivationAtShow, c.shows ? 0 : -1) << "the flag is cleared before the showing";
        EXPECT_EQ(FirstActivation, c.shows ? 0 : 1);
    }
}

TEST_F(Splash, TicksOfAHiddenSplashDoNoWork)
{
    Create();
    SplashScreen->Timer1->Tick();
    SplashScreen->Timer1->Tick();
    EXPECT_EQ(counter.shows + counter.hides, 0) << "never shown";
    ActivateMain();
    ASSERT_TRUE(WaitFor([] { return SplashScreen->Widget()->isVisible(); }));
    SplashScreen->Timer1->Tick();
    EXPECT_EQ(counter.hides, 1) << "the tick that hides it";
    for (int i = 0; i < 3; ++i)
        SplashScreen->Timer1->Tick();
    EXPECT_EQ(counter.shows, 1) << "hidden since";
    EXPECT_EQ(counter.hides, 1) << "hidden since";
    EXPECT_EQ(State(), "Done");
}

TEST_F(Splash, ShownCentredWithoutFrameAndAboveTheOthers)
{
    Create();
    ActivateMain();
    QWidget* w = SplashScreen->Widget();
    ASSERT_TRUE(WaitFor([w] { return w->isVisible(); }));
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w->frameGeometry().size(), QSize(495, 502));
    // The centre is that of the whole screen, panels included, and halves round down: 1920 x 1080
    // gives (1425 / 2, 578 / 2), which is (712, 289).
    EXPECT_EQ(w->pos(), QPoint((screen.width() - 495) / 2, (screen.height() - 502) / 2));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowHandle()->transientParent(), Form1->Widget()->windowHandle());
    // Clicks on the splash do nothing: it stays up until its tick.
    ClickClient(SplashScreen, {250, 250});
    ClickClient(SplashScreen, {250, 250}, true);
    Settle();
    EXPECT_EQ(State(), "Showing");
}

TEST_F(Splash, ShownAgainItComesBackAsItWas)
{
    Create();
    ActivateMain();
    QWidget* w = SplashScreen->Widget();
    ASSERT_TRUE(WaitFor([w] { return w->isVisible(); }));
    Settle();
    const QImage shown = Grab(w);
    const QPoint at = w->pos();
    SplashScreen->Timer1->Tick();
    EXPECT_FALSE(w->isVisible());
    // Shown again after a tick (the state Late), its pictures decoded afresh: the same
    // place, kind and pixels.
    SplashScreen->Show();
    ASSERT_TRUE(WaitFor([w] { return w->isVisible(); }));
    Settle();
    EXPECT_EQ(w->pos(), at);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Grab(w), shown);
}

TEST(Timer, NeverTicksBeforeItsInterval)
{
    TTimer timer(nullptr);
    QElapsedTimer clock;
    std::vector<qint64> ticks;
    timer.SetInterval(150);
    // The timer stands still without a handler, so SetOnTimer is what sets it going. Starting the
    // clock before that call keeps the measured times from coming out shorter than the real ones.
    clock.start();
    timer.SetOnTimer([&](TObject*) { ticks.push_back(clock.elapsed()); });
    ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 6; }));
    // The bound counts from the start, not from the previous tick: i = 5 demands at least 150 * 6
    // = 900 ms, so small early firings that add up are caught too.
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i], 150 * qint64(i + 1)) << "tick " << i + 1;
    // Each change starts the count again; a timer without its handler stands still.
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Running());
    timer.SetOnTimer({});
    EXPECT_FALSE(timer.Running());
}

namespace {

// The whole program, started as the user starts it.
class SplashRun : public testing::Test {
protected:
    void SetUp() override
    {
        // Never hang on a fault: a run that does not end by itself is closed.
        failSafe.setSingleShot(true);
        QObject::connect(&failSafe, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            Application->Terminate();
        });
        failSafe.start(20000);
    }
    void TearDown() override
    {
        failSafe.stop();
        Application->DoneApplication();
        FirstActivation = 1;
    }
    QTimer failSafe;
};

}  // namespace

TEST_F(SplashRun, ExitIsHeldUntilTheFirstTick)
{
    bool heldWhileShowing = false, closedAfterTick = false;
    // LauncherMain returns only when the program ends, so the steps are queued beforehand and run
    // once its event loop turns. The captured locals outlive them because the test waits in that
    // call.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] { return SplashScreen->Widget()->isVisible(); }));
        Form1->Exit1->Click();
        Settle(100);
        heldWhileShowing =
            !Application->Terminated() && Form1->Widget()->isVisible() && SplashScreen->Widget()->isVisible();
        // The tick hides the splash, and the same command that was held a moment ago now ends the
        // program.
        SplashScreen->Timer1->Tick();
        Form1->Exit1->Click();
        closedAfterTick = Application->Terminated();
    });
    EXPECT_EQ(LauncherMain(), 0);
    EXPECT_TRUE(heldWhileShowing);
    EXPECT_TRUE(closedAfterTick);
}

TEST_F(SplashRun, ModalBoxGoesAboveTheSplashAndTicksStillHideIt)
{
    struct Row {
        const char* name;
        // The rows are built before LauncherMain creates the forms, so a function fetches the box
        // during the run; a pointer copied here would keep its value from before.
        std::function<TForm*()> box;
        std::function<void()> open;  // the main window's command
    };
    std::vector<Row> rows = {
        {"About", [] { return AboutVORIX; }, [] { Form1->AboutVORIXM->Click(); }},
        {"gallery", [] { return SneekPeek; }, [] { Form1->Image6->DblClick(); }},
    };
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitFor([] { return SplashScreen->Widget()->isVisible(); }));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            TForm* box = row.box();
            // The tick in one row hides the splash, so the next row needs it shown again.
            SplashScreen->Show();
            bool onTop = false, splashUpBefore = false, splashHidden = false;
            ShowModalAnd(
                box,
                [&] {
                    // Read before the tick, while the splash is up: both windows must carry the
                    // hint for the box to stand above it.
                    onTop = box->Widget()->windowFlags() & Qt::WindowStaysOnTopHint;
                    splashUpBefore = SplashScreen->Widget()->isVisible();
                    SplashScreen->Timer1->Tick();
                    Settle();
                    splashHidden = !SplashScreen->Widget()->isVisible() && SplashScreen->SplashActive == 0;
                    box->Close();
                },
                row.open);
            EXPECT_TRUE(onTop);
            EXPECT_TRUE(splashUpBefore);
            EXPECT_TRUE(splashHidden);
            EXPECT_FALSE(box->Widget()->windowFlags() & Qt::WindowStaysOnTopHint) << "taken back after the wait";
            EXPECT_FALSE(box->Widget()->isVisible());
        }
        // Without the splash, a box keeps its usual standing.
        bool onTop = true;
        // With no command given, ShowModal is called directly. The flag starts as true so that the
        // check below fails if these steps do not run.
        ShowModalAnd(AboutVORIX, [&] {
            onTop = AboutVORIX->Widget()->windowFlags() & Qt::WindowStaysOnTopHint;
            AboutVORIX->Close();
        });
        EXPECT_FALSE(onTop);
        // The splash is hidden by now and no longer holds the exit, so closing the main window
        // lets LauncherMain return.
        Form1->Widget()->close();
    });
    EXPECT_EQ(LauncherMain(), 0);
}
