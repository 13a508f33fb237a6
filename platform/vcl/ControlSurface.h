#pragma once
// The widget behind a form's client area and a panel: internal to the form and control
// layer, which the windows reach only through TForm and TWinControl.
#include <QWidget>
#include <vector>

#include "platform/vcl/Controls.h"

// The widget of a control that paints its graphic children and hit-tests them for the
// mouse: a click is the left button going down and up over the same control, a double
// click is a click and then a double-click event.
//
// Pictures that carry a command can be reached from the keyboard too: Tab moves among
// them, marked by a focus frame, and Enter or Space runs the command as the mouse would.
class ControlSurface : public QWidget {
public:
    ControlSurface(TWinControl* control, QWidget* parent = nullptr);

    // Takes the keyboard focus only when some graphic child has a command.
    void UpdateKeyboardAccess();
    TGraphicControl* Focused() const { return focused_; }
    void Forget(TControl* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    TControl* ControlAt(QPoint point) const;
    std::vector<TGraphicControl*> Commands() const;
    void SetFocused(TGraphicControl* control);

    TWinControl* control_;
    TControl* pressed_ = nullptr;
    TGraphicControl* focused_ = nullptr;
};
