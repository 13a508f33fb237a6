#include <gtest/gtest.h>

#include "platform/vcl/FormFrame.h"

using enum TBorderIcon;

TEST(FormFrame, FlagsAndSizingFollowBorderStyleIconsAndFormStyle)
{
    const TBorderIcons standard = {biSystemMenu, biMinimize, biMaximize};
    const Qt::WindowFlags titled = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const Qt::WindowFlags closable = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags dialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | closable;
    struct Case {
        const char* what;
        TFormBorderStyle style;
        TBorderIcons icons;
        TFormStyle formStyle;
        Qt::WindowFlags flags;
        FrameSizing sizing;
    } cases[] = {
        {"main window: fixed frame, every button, maximisable", TFormBorderStyle::bsSingle, standard,
         TFormStyle::fsNormal, titled | closable | Qt::WindowMinMaxButtonsHint, FrameSizing::Maximisable},
        {"fixed frame without maximise cannot grow",
         TFormBorderStyle::bsSingle,
         {biSystemMenu, biMinimize},
         TFormStyle::fsNormal,
         titled | closable | Qt::WindowMinimizeButtonHint,
         FrameSizing::Fixed},
        {"no system menu: no close button",
         TFormBorderStyle::bsSingle,
         {biMaximize},
         TFormStyle::fsNormal,
         titled | Qt::WindowMaximizeButtonHint,
         FrameSizing::Maximisable},
        {"sizeable frame", TFormBorderStyle::bsSizeable, standard, TFormStyle::fsNormal,
         titled | closable | Qt::WindowMinMaxButtonsHint, FrameSizing::Sizeable},
        {"sizeable frame without maximise still drags",
         TFormBorderStyle::bsSizeable,
         {biSystemMenu},
         TFormStyle::fsNormal,
         titled | closable,
         FrameSizing::Sizeable},
        {"dialog: close button only, whatever the icons", TFormBorderStyle::bsDialog, standard, TFormStyle::fsNormal,
         dialog, FrameSizing::Fixed},
        {"dialog without icons", TFormBorderStyle::bsDialog, {}, TFormStyle::fsNormal, dialog, FrameSizing::Fixed},
        {"splash: no frame, above the others",
         TFormBorderStyle::bsNone,
         {},
         TFormStyle::fsStayOnTop,
         Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
         FrameSizing::Fixed},
        {"no frame ignores the icons", TFormBorderStyle::bsNone, standard, TFormStyle::fsNormal,
         Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint, FrameSizing::Fixed},
        {"stay on top adds to a dialog",
         TFormBorderStyle::bsDialog,
         {},
         TFormStyle::fsStayOnTop,
         dialog | Qt::WindowStaysOnTopHint,
         FrameSizing::Fixed},
    };
    for (const Case& c : cases) {
        WindowFrame frame = FrameFor(c.style, c.icons, c.formStyle);
        EXPECT_EQ(frame.flags, c.flags) << c.what;
        EXPECT_EQ(frame.sizing, c.sizing) << c.what;
    }
}
