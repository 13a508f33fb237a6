#pragma once
// A window is laid out for a screen of 96 pixels per inch and the text height its font
// gives there. On a screen of another density its font is scaled to the density, and then
// every position and size by what the text height became: the layout grows with the text
// it was made around.
#include "platform/vcl/Graphics.h"

// The density a window's layout is to be scaled for, in the pixels that windows are laid
// out in: where Qt already draws them larger (a scale factor, a desktop's font DPI), Qt
// has followed the density and the layout stays as made; otherwise the density the X
// server gives for its screen (0 for none: another platform) or 96.
int LayoutDensity(qreal devicePixelRatio, int serverDensity);

// The density of the X screen the application shows on, or 0 on another platform.
int ServerDensity();

// Rounds value * multiplier / divisor to the nearest integer, halves away from zero.
int MulDiv(int value, int multiplier, int divisor);

// How much a layout grows: the text height of "0" in its font at the screen's density,
// against that in its font at the density it was made for. A face that stands in for the
// designer's font stands in for its text height too, so that where the densities are the
// same the layout is used unchanged.
struct LayoutScale {
    int measured = 1;
    int designed = 1;
    bool Unchanged() const { return measured == designed; }
    int Of(int value) const { return MulDiv(value, measured, designed); }
};

// The font's height at the screen's density, as the window's font is scaled first.
TFont FontAtDensity(const TFont& font, int density, int designedDensity);

LayoutScale ScaleFor(const TFont& designed, const TFont& atDensity);
