#include "platform/desktop/Placement.h"

#include <algorithm>

namespace {

// Centred across; of the height the window leaves over, one of the given parts goes
// above it. Offsets are truncated toward zero and never negative.
QPoint Centred(QSize outer, const QRect& screen, int parts)
{
    return screen.topLeft()
           + QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                    std::max(0, (screen.height() - outer.height()) / parts));
}

}  // namespace

QPoint CentredOn(QSize outer, const QRect& screen)
{
    return Centred(outer, screen, 2);
}

QPoint CentredWithAThirdAbove(QSize outer, const QRect& screen)
{
    return Centred(outer, screen, 3);
}

QPoint KeptInside(const QRect& outer, const QRect& available)
{
    // The right and bottom edges are pulled in first, so that where the window cannot
    // fit, the left and top edges win.
    int left = std::min(outer.left(), available.left() + available.width() - outer.width());
    int top = std::min(outer.top(), available.top() + available.height() - outer.height());
    return {std::max(left, available.left()), std::max(top, available.top())};
}
