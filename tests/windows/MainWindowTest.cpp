/*
 * Sends synthetic mouse and key events to the client area of Form1 and checks what follows:
 * commands run, menu contents, hints and drawn pixels. Two handlers are replaced by counters, so a
 * command shows up as a number in the fixture. The hint tests read the application's hint manager,
 * whose state carries over from one case to the next, so they cancel it first. The drawing test
 * grabs the client area and compares it with the bitmaps it loads. SetUp builds the form through
 * Application for each test and TearDown winds the application down.
 */
#include <gtest/gtest.h>

#include <set>

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolTip>

#include "platform/vcl/Application.h"
#include "platform/vcl/ControlSurface.h"
#include "support/GuiTest.h"
#include "windows/textedit.h"

namespace {

// The main window alone, its commands counted instead of run.
class MainWindow : public testing::Test {
protected:
    // The counters replace the handlers before Show, so they are in place by the time the window
    // can take input.
    void SetUp() override
    {
        FirstActivation = 0;  // no splash here: its window is not created
        Application->CreateForm(Form1);
        Form1->Image3->OnClick = [this](TObject*) { ++clicks; };
        Form1->Image6->OnDblClick = [this](TObject*) { ++galleryOpens; };
        Form1->Show();
        ASSERT_TRUE(WaitFor([] { return Form1->Widget()->isVisible(); }));
    }
    void TearDown() override
    {
        Application->DoneApplication();
        // The flag lives outside the fixture, so it is put back for tests that run later in the
        // same process.
        FirstActivation = 1;
    }

    // Delivers one left-button event straight to the client widget. sendEvent returns after the
    // event has been handled, so the counters can be read at once. The held-buttons argument
    // describes the state after the event, hence none on a release.
    void Mouse(QEvent::Type type, QPoint clientPos)
    {
        QWidget* client = Form1->ClientWidget();
        QMouseEvent event(type, clientPos, client->mapToGlobal(clientPos), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(client, &event);
    }

    int clicks = 0;
    int galleryOpens = 0;
};

// Client coordinates. The cover fills x 0 to 376 and y 40 to 528, the strip x 16 to 376 and y 544
// to 568; (385, 10) lies to the right of both.
const QPoint onPicture(200, 300);
const QPoint onStrip(100, 556);
const QPoint onBlack(385, 10);

}  // namespace

// Qt reports the second press of a double click as MouseButtonDblClick, so a double click is
// press, release, double-click, release. The release after it must not count again: on the picture
// the four events give one click, on the strip one gallery opening.
TEST_F(MainWindow, ClicksCountAsPressAndReleaseOverThePicture)
{
    using E = QEvent::Type;
    struct {
        const char* name;
        std::vector<std::pair<E, QPoint>> events;
        int clicks;
        int galleryOpens;
    } cases[] = {
        {"click", {{E::MouseButtonPress, onPicture}, {E::MouseButtonRelease, onPicture}}, 1, 0},
        {"double click is one click",
         {{E::MouseButtonPress, onPicture},
          {E::MouseButtonRelease, onPicture},
          {E::MouseButtonDblClick, onPicture},
          {E::MouseButtonRelease, onPicture}},
         1,
         0},
        {"three separate clicks",
         {{E::MouseButtonPress, onPicture},
          {E::MouseButtonRelease, onPicture},
          {E::MouseButtonPress, onPicture},
          {E::MouseButtonRelease, onPicture},
          {E::MouseButtonPress, onPicture},
          {E::MouseButtonRelease, onPicture}},
         3,
         0},
        {"press on picture, release on black",
         {{E::MouseButtonPress, onPicture}, {E::MouseButtonRelease, onBlack}},
         0,
         0},
        {"press on black, release on picture",
         {{E::MouseButtonPress, onBlack}, {E::MouseButtonRelease, onPicture}},
         0,
         0},
        {"single click on the strip", {{E::MouseButtonPress, onStrip}, {E::MouseButtonRelease, onStrip}}, 0, 0},
        {"double click on the strip",
         {{E::MouseButtonPress, onStrip},
          {E::MouseButtonRelease, onStrip},
          {E::MouseButtonDblClick, onStrip},
          {E::MouseButtonRelease, onStrip}},
         0,
         1},
    };
    for (const auto& c : cases) {
        // The cases share one form, so the counts start again at zero. Each sequence ends with a
        // release, which leaves no button held for the next.
        clicks = galleryOpens = 0;
        for (const auto& [type, pos] : c.events)
            Mouse(type, pos);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(galleryOpens, c.galleryOpens) << c.name;
    }
}

// Both events fall on the picture, where the left button would count one click, so the button is
// what makes the difference.
TEST_F(MainWindow, RightButtonDoesNothing)
{
    QWidget* client = Form1->ClientWidget();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, onPicture, client->mapToGlobal(onPicture), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(client, &event);
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(MainWindow, MenuTreeCaptionsAndHandlers)
{
    auto* bar = Form1->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> top;
    for (QAction* a : bar->actions())
        top.push_back(a->text().toStdString());
    EXPECT_EQ(top, (std::vector<std::string>{"&File", "&Help"}));

    // Rows stand in menu order, because index i serves the item list and Qt's actions alike. The
    // pairing goes by this table and not by member name: FightingGames2 carries "Strategy Games".
    struct {
        TMenuItem* item;
        const char* caption;
    } file[] = {
        {Form1->ArcadeGames1, "Arcade Games"},     {Form1->CardandPuzzleGames1, "Card and Puzzle Games"},
        {Form1->FightingGames1, "Fighting Games"}, {Form1->RacingGames1, "Racing Games"},
        {Form1->SportsGames1, "Sports Games"},     {Form1->FightingGames2, "Strategy Games"},
        {Form1->OtherProducts1, "More &Games"},    {Form1->Exit1, "E&xit"},
    };
    auto* fileMenu = bar->actions()[0]->menu();
    // A different count ends the test here, which keeps the indexing below in range.
    ASSERT_EQ(fileMenu->actions().size(), 8);
    for (size_t i = 0; i < std::size(file); ++i) {
        EXPECT_EQ(Form1->File1->Items()[i], file[i].item);
        EXPECT_EQ(file[i].item->Caption(), file[i].caption);
        EXPECT_EQ(fileMenu->actions()[i]->text().toStdString(), file[i].caption);
        EXPECT_TRUE(file[i].item->OnClick) << file[i].caption;
    }
    ASSERT_EQ(Form1->Help1->Items().size(), 1u);
    EXPECT_EQ(Form1->Help1->Items()[0], Form1->AboutVORIXM);
    EXPECT_EQ(bar->actions()[1]->menu()->actions()[0]->text().toStdString(), "&About....");
}

TEST_F(MainWindow, HintsComeFromTheInnermostControlThatShowsThem)
{
    struct {
        QPoint at;
        const char* text;
    } cases[] = {
        {onPicture, "Click your left mouse button to install the game."},
        {onStrip, "Click Here to install the demo."},
        {onBlack, "Click Here to install the demo."},
    };
    THintManager& hints = Application->Hints();
    for (const auto& c : cases) {
        // Clears what the last case left behind; a hint still showing would bring HintShortPause
        // instead of HintPause.
        hints.Cancel();
        QWidget* client = Form1->ClientWidget();
        QMouseEvent move(QEvent::MouseMove, c.at, client->mapToGlobal(c.at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(client, &move);
        EXPECT_EQ(hints.PendingText(), c.text);
        EXPECT_EQ(hints.PendingDelay(), THintManager::HintPause);
    }
    // Right after a hint was showing, the next one comes sooner.
    hints.Cancel();
    hints.MouseOver(Form1->Image3, {});
    ASSERT_TRUE(WaitFor([&] { return hints.Showing(); }, 2000));
    // No Cancel stands between the two calls, since the short pause depends on the first hint
    // being up.
    hints.MouseOver(Form1->Image6, {});
    EXPECT_EQ(hints.PendingDelay(), THintManager::HintShortPause);
    hints.Cancel();
}

TEST_F(MainWindow, TheNextControlsHintShowsSoonAndStaysItsTime)
{
    struct {
        const char* name;
        QPoint from, to;
        const char* text;  // of the second control
    } cases[] = {
        {"another text", onPicture, onStrip, "Click Here to install the demo."},
        {"the same text", onStrip, onBlack, "Click Here to install the demo."},
    };
    THintManager& hints = Application->Hints();
    auto moveTo = [](QPoint at) {
        QWidget* client = Form1->ClientWidget();
        QMouseEvent move(QEvent::MouseMove, at, client->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(client, &move);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hints.Cancel();
        moveTo(c.from);
        // The manager's state and Qt's tip window are separate, so both must agree that the first
        // hint is up before the pointer moves on.
        ASSERT_TRUE(WaitFor([&] { return hints.Showing() && QToolTip::isVisible(); }, 2000));
        moveTo(c.to);
        EXPECT_EQ(hints.PendingDelay(), THintManager::HintShortPause);
        ASSERT_TRUE(WaitFor([&] { return hints.Showing(); }, 1000));
        // From its showing to the end of its time, the tip is up with the new text.
        bool stayed = WaitFor(
            [&] { return !hints.Showing() || !QToolTip::isVisible() || QToolTip::text().toStdString() != c.text; },
            THintManager::HintHidePause + 1000);
        // The wait ends early for three reasons: the manager finished, the tip vanished, or its
        // text changed. Only the first is right, and the next check tells it from the others, as
        // the manager no longer reports a showing hint.
        EXPECT_TRUE(stayed);
        EXPECT_FALSE(hints.Showing()) << "the tip went before its time, showing \"" << QToolTip::text().toStdString()
                                      << "\"";
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }, 1000)) << "and goes with its time";
    }
    hints.Cancel();
}

TEST_F(MainWindow, PicturesAreStretchedOnBlackAndStayWhenMaximised)
{
    QImage before = Form1->ClientWidget()->grab().toImage();
    QImage cover = LoadAsset("quarvella-cover.bmp");
    EXPECT_EQ(before.size(), QSize(393, 569));
    for (QPoint black : {QPoint(5, 5), QPoint(200, 39), QPoint(380, 300), QPoint(8, 550), QPoint(200, 535)})
        EXPECT_EQ(before.pixelColor(black), QColor(Qt::black)) << black.x() << "," << black.y();
    // The picture's corners land on the corners of its rectangle.
    EXPECT_NE(before.pixelColor(0, 40), QColor(Qt::black));
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    // The point is (188, 244) within the picture, whose top is at y 40. Scaled to the bitmap it
    // becomes (187, 241), and the tolerance absorbs a neighbouring pixel.
    EXPECT_TRUE(near(before.pixelColor(188, 284), cover.pixelColor(188 * 376 / 377, 244 * 484 / 489)));
    // The cover, a few rows and a column short of its place, is stretched sharp: each pixel
    // drawn is the cover's pixel nearest to it, none a blend of two. The strip of
    // lettering, four rows short of its place, is smoothed.
    int blended = 0;
    // Integer form of taking the centre of each drawn pixel, (x + 0.5) * 376 / 377, and rounding
    // down. Column 0 maps to 0 and column 376 to 375, the bitmap's last, so the index stays
    // inside.
    for (int y = 0; y < 489; ++y)
        for (int x = 0; x < 377; ++x)
            blended += before.pixel(x, 40 + y) != cover.pixel((2 * x + 1) * 376 / 754, (2 * y + 1) * 484 / 978);
    EXPECT_EQ(blended, 0);
    QImage strip = LoadAsset("gallery-strip.bmp");
    std::set<QRgb> own;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            own.insert(strip.pixel(x, y));
    // A colour that the strip's bitmap does not contain must come from blending. More than a tenth
    // of the 361 by 25 pixels, that is over 902, have to be such colours.
    int between = 0;
    for (int y = 544; y < 569; ++y)
        for (int x = 16; x < 377; ++x)
            between += !own.contains(before.pixel(x, y));
    EXPECT_GT(between, 361 * 25 / 10);

    Form1->Widget()->showMaximized();
    ASSERT_TRUE(WaitFor([] { return Form1->ClientWidget()->width() > 393; }, 2000));
    QImage after = Form1->ClientWidget()->grab().toImage();
    // The old area must be identical after maximising: the pictures neither move nor stretch, and
    // the added space is black.
    EXPECT_EQ(after.copy(0, 0, 393, 569), before);
    EXPECT_EQ(after.pixelColor(after.width() - 1, after.height() - 1), QColor(Qt::black));
}

// The counts add up over the whole test instead of being reset, so each check also shows that the
// earlier keys ran nothing more.
TEST_F(MainWindow, PictureCommandsAreReachableFromTheKeyboard)
{
    auto* client = static_cast<ControlSurface*>(Form1->ClientWidget());
    // Sends a press without a release, so a command has to run on the press itself.
    auto key = [client](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(client, &press);
    };
    EXPECT_EQ(client->focusPolicy(), Qt::StrongFocus);
    key(Qt::Key_Return);  // nothing chosen yet: nothing runs
    EXPECT_EQ(clicks + galleryOpens, 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(client->Focused(), Form1->Image3) << "Tab goes from the top down";
    key(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(client->Focused(), Form1->Image6);
    // This counter hangs on OnDblClick, so a single key press must run what takes the mouse a
    // double click. Image3's count staying at 1 shows that the focus really moved.
    key(Qt::Key_Space);
    EXPECT_EQ(galleryOpens, 1);
    EXPECT_EQ(clicks, 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(client->Focused(), Form1->Image3) << "Tab wraps around";
}
