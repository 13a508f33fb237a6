#pragma once
// Where a top-level window goes on the screen. Pure functions of rectangles, so the
// forms and the file dialog place their windows by one rule and tests need no screen.
#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a window of the given outer size centred on the screen:
// each offset halved with truncation toward zero, and never negative.
QPoint CentredOn(QSize outer, const QRect& screen);
// The same across, but with a third of the height left over above the window and two
// thirds below, where a dialog sits: nearer the eye than the middle of the screen.
QPoint CentredWithAThirdAbove(QSize outer, const QRect& screen);

// Moves a window's outer rectangle into the available area of its screen (the screen
// less the panels the desktop reserves) and returns its top-left corner there. A window
// larger than the area keeps its title bar and menu in view: its top-left corner goes
// to the area's top-left corner and the rest reaches past the right or bottom edge.
QPoint KeptInside(const QRect& outer, const QRect& available);
