#pragma once
// The widget behind a form's client area and a panel: internal to the form and control
// layer, which the windows reach only through TForm and TWinControl.
#include <QAccessible>
#include <QWidget>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Controls.h"

// The widget of a control that paints its graphic children and hit-tests them for the
// mouse: a click is the left button going down and up over the same control, a double
// click is a click and then a double-click event.
//
// Pictures that carry a command can be reached from the keyboard too: Tab moves among
// them, top to bottom and left to right, and Enter or Space gives the command as the
// mouse would. A focus ring marks the chosen picture while the choice came from the
// keyboard; the mouse hides it, so a mouse user's window looks as it always did.
class ControlSurface : public QWidget {
public:
    ControlSurface(TWinControl* control, QWidget* parent = nullptr);
    ~ControlSurface() override;

    TWinControl* Control() const { return control_; }
    // Takes the keyboard focus only when some graphic child has a command.
    void UpdateKeyboardAccess();
    TGraphicControl* Focused() const { return focused_; }
    bool FocusVisible() const { return focusVisible_; }
    void Forget(TControl* control);

    // The children that assistive technology sees, in reading order: the visible ones
    // that no windowed sibling wholly covers, where pictures that carry no command and
    // say nothing are decoration and left out.
    std::vector<TControl*> AccessibleControls() const;
    // The interface of a graphic child, made when first asked for and dropped with it.
    QAccessibleInterface* AccessibleFor(TGraphicControl* control);
    // Another window's modal wait holds this one: its pictures take no command.
    bool Blocked() const;
    // Gives a graphic child's command as its click or double click does, once the event
    // being handled now is done (the command may open a modal window, whose wait must
    // not hold up the caller), unless the window is blocked then.
    void PressLater(TGraphicControl* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TControl* ControlAt(QPoint point) const;
    std::vector<TGraphicControl*> Commands() const;
    bool Exposed(const TControl* control) const;
    void SetFocused(TGraphicControl* control);
    void AnnounceFocus();

    TWinControl* control_;
    TControl* pressed_ = nullptr;
    TGraphicControl* focused_ = nullptr;
    bool focusVisible_ = false;
    std::unordered_map<const TControl*, QAccessible::Id> accessibleIds_;
};
