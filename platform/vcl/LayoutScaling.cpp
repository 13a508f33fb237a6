/*
 * Picks the density a layout is scaled for and takes the growth ratio from measured text heights,
 * not from the densities themselves; scaled values are rounded by MulDiv.
 */
#include "platform/vcl/LayoutScaling.h"

#include <xcb/xcb.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <cmath>

int LayoutDensity(qreal devicePixelRatio, int serverDensity)
{
    if (std::abs(devicePixelRatio - 1) > 0.01 || serverDensity <= 0)
        return 96;
    return serverDensity;
}

int ServerDensity()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    if (!screen || screen->width_in_millimeters == 0)
        return 0;
    // 25.4 millimetres make an inch: 1920 pixels across 508 mm is 20 inches, so 96.
    return static_cast<int>(std::lround(screen->width_in_pixels * 25.4 / screen->width_in_millimeters));
}

int MulDiv(int value, int multiplier, int divisor)
{
    if (divisor == 0)
        return value;
    return static_cast<int>(std::lround(static_cast<double>(value) * multiplier / divisor));
}

TFont FontAtDensity(const TFont& font, int density, int designedDensity)
{
    TFont scaled = font;
    // The sign is kept: -11 made at 96 becomes -16.5 at 144 and rounds to -17.
    scaled.Height = MulDiv(font.Height, density, designedDensity);
    return scaled;
}

LayoutScale ScaleFor(const TFont& designed, const TFont& atDensity)
{
    return {QFontMetrics(atDensity.ToQFont()).height(), QFontMetrics(designed.ToQFont()).height()};
}
