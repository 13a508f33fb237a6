/*
 * Translates a form's border style, icons and form style into Qt window flags and a sizing rule,
 * using nothing but its arguments. The border style picks the base, the icons matter only for
 * bsSingle and bsSizeable, and stay-on-top is added last.
 */
#include "platform/vcl/FormFrame.h"

WindowFrame FrameFor(TFormBorderStyle style, const TBorderIcons& icons, TFormStyle formStyle)
{
    auto has = [&icons](TBorderIcon icon) { return icons.count(icon) > 0; };
    // Qt adds buttons of its own choosing unless told to take the ones named here.
    WindowFrame frame{Qt::Window | Qt::CustomizeWindowHint, FrameSizing::Fixed};
    switch (style) {
    case TFormBorderStyle::bsNone:
        frame.flags |= Qt::FramelessWindowHint;
        break;
    // This assigns instead of adding, so the starting flags are replaced and CustomizeWindowHint
    // has to be named again.
    case TFormBorderStyle::bsDialog:
        // A dialog frame carries a close button only, whatever the icons say.
        frame.flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsSizeable:
        frame.flags |= Qt::WindowTitleHint;
        if (has(TBorderIcon::biSystemMenu))
            frame.flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (has(TBorderIcon::biMinimize))
            frame.flags |= Qt::WindowMinimizeButtonHint;
        if (has(TBorderIcon::biMaximize))
            frame.flags |= Qt::WindowMaximizeButtonHint;
        // The style outranks the icon: bsSizeable stays Sizeable even without biMaximize, while
        // bsSingle becomes Maximisable with it and stays Fixed without.
        if (style == TFormBorderStyle::bsSizeable)
            frame.sizing = FrameSizing::Sizeable;
        else if (has(TBorderIcon::biMaximize))
            frame.sizing = FrameSizing::Maximisable;
        break;
    }
    // This has to follow the switch, because the bsDialog case would overwrite a flag set earlier.
    if (formStyle == TFormStyle::fsStayOnTop)
        frame.flags |= Qt::WindowStaysOnTopHint;
    return frame;
}
