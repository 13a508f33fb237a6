#pragma once
// What a form's border style, border icons and form style ask of the window system:
// the window flags, and how the window's size may change.
#include <QFlags>
#include <Qt>
#include <set>

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = std::set<TBorderIcon>;

// How the user may change a window's size.
enum class FrameSizing {
    Fixed,        // not at all
    Maximisable,  // by maximising it, never by dragging its frame
    Sizeable,     // by dragging its frame and by maximising it
};

struct WindowFrame {
    Qt::WindowFlags flags;
    FrameSizing sizing;
};

WindowFrame FrameFor(TFormBorderStyle style, const TBorderIcons& icons, TFormStyle formStyle);
