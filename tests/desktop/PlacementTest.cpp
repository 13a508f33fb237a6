// Where the forms and the file dialog put a window: centred on the screen, then moved
// into the area the desktop's panels leave.
#include <gtest/gtest.h>

#include "platform/desktop/Placement.h"

namespace {

// The main window's outer size without a window manager and under one whose frame is
// one pixel wide with a 20-pixel title bar.
const QSize bare(393, 588);
// 393 + 2 x 1 wide, and 588 + 20 + 1 high for the title bar and the bottom edge.
const QSize framed(395, 609);

using Centring = QPoint (*)(QSize, const QRect&);
const Centring form = CentredOn;
// Leaves a third of the spare height above instead of half: 600 x 380 on 800 x 600 gives x = 200 /
// 2 = 100 and y = 220 / 3 = 73, truncated.
const Centring dialog = CentredWithAThirdAbove;

TEST(Placement, CentresOnTheScreenAndStaysInsideTheAvailableArea)
{
    struct Case {
        const char* what;
        Centring centred;
        QSize outer;
        // Centring uses the whole screen and only the second step looks at the available area.
        // With a panel at the bottom, the framed window is centred at y = (700 - 609) / 2 = 45,
        // then moves up to 650 - 609 = 41 to end where the area does.
        QRect screen, available;
        QPoint expected;
    } cases[] = {
        {"bare server, 1024 x 768", form, bare, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {315, 90}},
        {"framed by its outer size", form, framed, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {314, 79}},
        {"odd remainders truncate", form, {357, 325}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {333, 221}},
        {"too low: top edge at 0", form, bare, {0, 0, 640, 480}, {0, 0, 640, 480}, {123, 0}},
        {"too wide and too low", form, {700, 600}, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0}},
        {"second screen to the right", form, {357, 325}, {1024, 0, 800, 600}, {1024, 0, 800, 600}, {1245, 137}},
        {"a panel at the top pushes it down", form, framed, {0, 0, 1024, 768}, {0, 120, 1024, 648}, {314, 120}},
        {"a panel at the bottom pushes it up", form, framed, {0, 0, 1024, 700}, {0, 0, 1024, 650}, {314, 41}},
        {"a panel at the left", form, {357, 325}, {0, 0, 800, 600}, {300, 0, 500, 600}, {300, 137}},
        {"too low for the area: the title bar stays in it",
         form,
         framed,
         {0, 0, 800, 600},
         {0, 30, 800, 540},
         {202, 30}},
        {"dialog: a third of the room above", dialog, {600, 380}, {0, 0, 800, 600}, {0, 0, 800, 600}, {100, 73}},
        {"dialog: odd remainders truncate", dialog, {501, 301}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {261, 155}},
        {"dialog: second screen to the right",
         dialog,
         {600, 400},
         {1920, 0, 1280, 1024},
         {1920, 0, 1280, 1024},
         {1920 + 340, 208}},
        {"dialog: larger than the screen", dialog, {700, 500}, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0}},
        {"dialog: below a top panel already", dialog, {501, 301}, {0, 0, 1024, 768}, {0, 40, 1024, 728}, {261, 155}},
    };
    for (const Case& c : cases) {
        // May lie off the screen when the window is larger: 588 high on 480 gives y = -54, which
        // the next step brings to 0.
        QPoint centred = c.centred(c.outer, c.screen);
        EXPECT_EQ(KeptInside(QRect(centred, c.outer), c.available), c.expected) << c.what;
    }
}

// Each direction is settled on its own, and a window that already fits stays put. From (900, 700)
// the framed window goes to 1024 - 395 = 629 and 768 - 609 = 159; starting at exactly that point
// it must not move, which would catch an edge counted one pixel off.
TEST(Placement, AWindowMovesAsLittleAsItTakesToLieInsideTheArea)
{
    struct Case {
        const char* what;
        // Both are in desktop coordinates, so a second screen starts at x = 1920. When the window
        // is larger than the area, the top left corner wins: 600 wide in 512 stays at x = 0 and
        // sticks out by 88 on the right.
        QRect outer, available;
        QPoint expected;
    } cases[] = {
        {"inside: stays", {QPoint(0, 0), framed}, {0, 0, 1024, 768}, {0, 0}},
        {"inside: stays", {QPoint(10, 20), framed}, {0, 0, 1024, 768}, {10, 20}},
        {"at the bottom right corner: stays", {QPoint(629, 159), framed}, {0, 0, 1024, 768}, {629, 159}},
        {"fits: stays", {100, 73, 600, 380}, {0, 0, 800, 600}, {100, 73}},
        {"past the top left", {QPoint(-50, -10), framed}, {0, 0, 1024, 768}, {0, 0}},
        {"past the right and the bottom", {QPoint(900, 700), framed}, {0, 0, 1024, 768}, {629, 159}},
        {"past the right and the bottom, smaller", {900, 700, 400, 300}, {0, 0, 1024, 768}, {624, 468}},
        {"wider and taller than the area: top left kept", {0, 0, 600, 380}, {0, 0, 512, 384}, {0, 0}},
        {"under the top panel", {10, 5, 400, 300}, {0, 40, 1024, 728}, {10, 40}},
        {"on a second screen: stays", {1920, 0, 600, 400}, {1920, 0, 1280, 1024}, {1920, 0}},
        {"left of a second screen", {1700, 0, 600, 400}, {1920, 0, 1280, 1024}, {1920, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptInside(c.outer, c.available), c.expected) << c.what;
}

}  // namespace
