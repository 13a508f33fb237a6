/*
 * Checks the two steps that place a window: CentredOn centres its outer size on the whole screen,
 * then KeptInside moves it into the area that panels leave free. Both work on plain rectangles, so
 * no real screen is needed.
 */
#include <gtest/gtest.h>

#include "platform/vcl/ScreenPlacement.h"

// The main window's outer size without a window manager and under one whose frame is
// one pixel wide with a 20-pixel title bar.
const QSize bare(393, 588);
// 393 + 2 = 395 for the two side edges, and 588 + 21 = 609 for the title bar and frame.
const QSize framed(395, 609);

TEST(ScreenPlacement, CentresOnTheScreenAndStaysInsideTheAvailableArea)
{
    struct Case {
        const char* what;
        QSize outer;
        QRect screen, available;
        QPoint expected;
    } cases[] = {
        {"bare server, 1024 x 768", bare, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {315, 90}},
        {"framed by its outer size", framed, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {314, 79}},
        {"odd remainders truncate", {357, 325}, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {333, 221}},
        {"too low: top edge at 0", bare, {0, 0, 640, 480}, {0, 0, 640, 480}, {123, 0}},
        {"too wide and too low", {700, 600}, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0}},
        {"second screen to the right", {357, 325}, {1024, 0, 800, 600}, {1024, 0, 800, 600}, {1245, 137}},
        {"a panel at the top pushes it down", framed, {0, 0, 1024, 768}, {0, 120, 1024, 648}, {314, 120}},
        {"a panel at the bottom pushes it up", framed, {0, 0, 1024, 700}, {0, 0, 1024, 650}, {314, 41}},
        {"a panel at the left", {357, 325}, {0, 0, 800, 600}, {300, 0, 500, 600}, {300, 137}},
        {"too low for the area: the title bar stays in it", framed, {0, 0, 800, 600}, {0, 30, 800, 540}, {202, 30}},
    };
    for (const Case& c : cases) {
        // For the panel at the bottom, (700 - 609) / 2 gives 45, but the area ends at 650, so the
        // top moves up to 650 - 609 = 41. A window larger than the area is aligned to its top left
        // corner, which gives 30 in the last case.
        QPoint centred = CentredOn(c.outer, c.screen);
        EXPECT_EQ(KeptInside(QRect(centred, c.outer), c.available), c.expected) << c.what;
    }
}

TEST(ScreenPlacement, AWindowInsideTheAreaStaysWhereItIs)
{
    const QRect area(0, 0, 1024, 768);
    // The last point is (629, 159), where the window just touches the right and bottom edges and
    // must not move.
    for (QPoint at : {QPoint(0, 0), QPoint(10, 20), QPoint(1024 - 395, 768 - 609)})
        EXPECT_EQ(KeptInside(QRect(at, framed), area), at);
    EXPECT_EQ(KeptInside(QRect(QPoint(-50, -10), framed), area), QPoint(0, 0));
    EXPECT_EQ(KeptInside(QRect(QPoint(900, 700), framed), area), QPoint(1024 - 395, 768 - 609));
}
