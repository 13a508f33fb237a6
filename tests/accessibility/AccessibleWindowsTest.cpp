// The main window as assistive technology and the keyboard reach it, on the offscreen
// platform: the interfaces that Qt's bridge reads, their Press action, and the focus ring.
#include <gtest/gtest.h>

#include <QAccessible>
#include <map>

#include "platform/vcl/Application.h"
#include "platform/vcl/Menus.h"
#include "windows/SneekPeek.h"
#include "windows/WindowTest.h"
#include "windows/textedit.h"

namespace {

// The main window and the gallery; the main window's pictures count their commands.
class AccessibleWindows : public testing::Test {
protected:
    void SetUp() override
    {
        FirstActivation = 0;
        Application->CreateForm(Form1);
        Application->CreateForm(SneekPeek);
        Form1->Image3->OnClick = [this](TObject*) { ++installs; };
        Form1->Image6->OnDblClick = [this](TObject*) { ++galleryOpens; };
        Form1->Show();
        ASSERT_TRUE(WaitFor([] { return Form1->ClientWidget()->hasFocus(); }));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1->Widget());
        install = Find(window, "Install Quarvella");
        strip = Find(window, "Open the Sneak Peek gallery");
        ASSERT_TRUE(install && strip);
    }
    void TearDown() override
    {
        Application->DoneApplication();
        FirstActivation = 1;
    }

    static QAccessibleInterface* Find(QAccessibleInterface* in, const QString& name,
                                      QAccessible::Role role = QAccessible::PushButton)
    {
        if (in->role() == role && in->text(QAccessible::Name) == name)
            return in;
        for (int i = 0; i < in->childCount(); ++i)
            if (QAccessibleInterface* found = Find(in->child(i), name, role))
                return found;
        return nullptr;
    }
    static void Press(QAccessibleInterface* button)
    {
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    int installs = 0;
    int galleryOpens = 0;
    QAccessibleInterface* install = nullptr;
    QAccessibleInterface* strip = nullptr;
};

}  // namespace

TEST_F(AccessibleWindows, PressGivesTheCommandAsTheMouseDoes)
{
    EXPECT_EQ(install->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    struct {
        const char* name;
        QAccessibleInterface* button;
        int presses;
        int installs;
        int galleryOpens;
    } cases[] = {
        {"featured picture", install, 1, 1, 0},
        {"featured picture, three presses", install, 3, 3, 0},
        {"strip: its double click", strip, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installs = galleryOpens = 0;
        for (int i = 0; i < c.presses; ++i)
            Press(c.button);
        // The caller has its answer before the command runs, which may open a modal window.
        EXPECT_EQ(installs + galleryOpens, 0);
        Settle();
        EXPECT_EQ(installs, c.installs);
        EXPECT_EQ(galleryOpens, c.galleryOpens);
    }
}

TEST_F(AccessibleWindows, NoPressWhileAnotherWindowWaitsModally)
{
    ShowModalAnd(SneekPeek, [this] {
        EXPECT_TRUE(install->state().disabled);
        Press(install);
        Settle();
        SneekPeek->Close();
    });
    Settle();
    EXPECT_EQ(installs, 0);
    EXPECT_FALSE(install->state().disabled);
}

TEST_F(AccessibleWindows, MenuCommandsAnswerFirstAndWaitForNoModalWindow)
{
    std::vector<std::pair<TMenuItem*, const char*>> items = {
        {Form1->FightingGames1, "Fighting Games"},
        {Form1->OtherProducts1, "More Games"},
        {Form1->AboutVORIXM, "About...."},
        {Form1->Exit1, "Exit"},
    };
    std::map<std::string, int> runs;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1->Widget());
    std::vector<QAccessibleInterface*> pressed;
    for (auto& [item, name] : items) {
        item->OnClick = [&runs, name = name](TObject*) { ++runs[name]; };
        pressed.push_back(Find(window, name, QAccessible::MenuItem));
        ASSERT_TRUE(pressed.back()) << name;
    }
    ShowModalAnd(SneekPeek, [&] {
        for (QAccessibleInterface* item : pressed)
            Press(item);
        Settle();
        SneekPeek->Close();
    });
    Settle();
    EXPECT_TRUE(runs.empty()) << "a command ran while the gallery waited";
    for (QAccessibleInterface* item : pressed) {
        std::string name = item->text(QAccessible::Name).toStdString();
        Press(item);
        EXPECT_EQ(runs[name], 0) << name << " ran before the caller had its answer";
        Settle();
        EXPECT_EQ(runs[name], 1) << name;
    }
}

TEST_F(AccessibleWindows, FocusRingShowsOnlyForFocusFromTheKeyboard)
{
    QWidget* client = Form1->ClientWidget();
    const QImage untouched = Grab(client);
    const QRect picture = Form1->Image3->BoundsRect();

    ClickClient(Form1, picture.center());
    ClickClient(Form1, Form1->Image6->BoundsRect().center(), true);
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(galleryOpens, 1);
    EXPECT_EQ(Grab(client), untouched) << "a mouse user's window changed";

    KeyToWindow(Form1, Qt::Key_Tab);
    EXPECT_TRUE(install->state().focused);
    const QImage ringed = Grab(client);
    // Two white lines and a black one inside the picture's edge; nothing else changes.
    const QRect white = picture, black = picture.adjusted(2, 2, -2, -2), inside = picture.adjusted(3, 3, -3, -3);
    auto expected = [&](QPoint p) {
        if (inside.contains(p) || !white.contains(p))
            return untouched.pixel(p);
        return black.contains(p) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    int wrong = 0;
    for (int y = 0; y < ringed.height(); ++y)
        for (int x = 0; x < ringed.width(); ++x)
            wrong += ringed.pixel(x, y) != expected(QPoint(x, y));
    EXPECT_EQ(wrong, 0);

    // The mouse hides the ring; the keyboard brings it back, on the next picture.
    ClickClient(Form1, {385, 10});
    EXPECT_EQ(Grab(client), untouched);
    KeyToWindow(Form1, Qt::Key_Tab);
    EXPECT_TRUE(strip->state().focused);
    EXPECT_NE(Grab(client), untouched);
}
