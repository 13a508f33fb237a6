#pragma once
// Helpers for the tests of the splash, the About box and the gallery.
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/vcl/Forms.h"
#include "support/GuiTest.h"

// What the user sees of a widget, one RGB value per pixel.
inline QImage Grab(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A left click or double click at a point of a form's client area, delivered as the
// window system delivers it: to the widget under the point, and not at all while a
// modal window blocks the form.
inline void ClickClient(TForm* form, QPoint clientPos, bool doubleClick = false)
{
    QWidget* window = form->Widget();
    QPoint at = form->ClientWidget()->mapTo(window, clientPos);
    if (doubleClick)
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

inline void KeyToWindow(TForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(form->Widget()->windowHandle(), key, modifiers);
}

// Runs ShowModal on the form, or the command that does, and once the form is up the
// given steps inside its wait. Returns the form's modal result.
inline int ShowModalAnd(TForm* form, std::function<void()> whileUp, std::function<void()> open = {})
{
    // A case that leaves the form up fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [form] {
        ADD_FAILURE() << form->Name() << " stayed up";
        form->Close();
    });
    guard.start(10000);
    QTimer::singleShot(0, [form, whileUp] {
        if (!WaitFor([form] { return form->Modal() && form->Widget()->isVisible(); }))
            ADD_FAILURE() << form->Name() << " never came up";
        whileUp();
    });
    if (!open)
        return form->ShowModal();
    open();
    return form->ModalResult();
}

// Lets the events of an action run out.
inline void Settle(int ms = 50)
{
    WaitFor([] { return false; }, ms);
}
