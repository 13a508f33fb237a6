/*
 * Draws a control's client area and turns mouse and keyboard events into clicks and presses on its
 * graphic children, which have no widgets of their own. The mouse goes from ControlAt through
 * pressed_ to Click, the keyboard from Commands through focused_ to Press. Those two pointers and
 * the accessibility ids refer to children this widget does not own, so Forget has to be called
 * when a child goes, or they dangle.
 */
#include "platform/vcl/ControlSurface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// Top to bottom, then left to right: the order in which a sighted user reads a window,
// which Tab and a screen reader follow too.
bool ReadsBefore(const TControl* a, const TControl* b)
{
    // Left counts only when the tops are equal: a control at top 10, left 200 comes before one at
    // top 12, left 5.
    return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
}

// Two lines inside the picture's edge, light outside dark, so that the ring shows on
// any picture.
void PaintFocusRing(QPainter& painter, QRect rect)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Two nested rectangles in one path fill only the band between them, by the path's default
    // odd-even rule: here two pixels of white, then one of black.
    QPainterPath ring;
    ring.addRect(rect);
    ring.addRect(rect.adjusted(2, 2, -2, -2));
    painter.fillPath(ring, Qt::white);
    QPainterPath inner;
    inner.addRect(rect.adjusted(2, 2, -2, -2));
    inner.addRect(rect.adjusted(3, 3, -3, -3));
    painter.fillPath(inner, Qt::black);
    painter.restore();
}

}  // namespace

ControlSurface::ControlSurface(TWinControl* control, QWidget* parent) : QWidget(parent), control_(control)
{
    // Without tracking, Qt sends moves only while a button is held, and the hints need them all
    // the time.
    setMouseTracking(true);
    // Qt does not clear the background for an opaque widget, so PaintClient has to cover the whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ControlSurface::~ControlSurface()
{
    for (const auto& [control, id] : accessibleIds_)
        QAccessible::deleteAccessibleInterface(id);
}

void ControlSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    control_->PaintClient(painter);
    if (focused_ && focusVisible_ && hasFocus())
        PaintFocusRing(painter, focused_->BoundsRect());
}

void ControlSurface::UpdateKeyboardAccess()
{
    // The policy is fixed at the time of the call, so a child that gains or loses its command or
    // visibility needs another call.
    setFocusPolicy(Commands().empty() ? Qt::NoFocus : Qt::StrongFocus);
}

std::vector<TGraphicControl*> ControlSurface::Commands() const
{
    std::vector<TGraphicControl*> commands;
    for (TControl* c : control_->Controls())
        if (auto* g = dynamic_cast<TGraphicControl*>(c); g && g->Visible() && g->HasCommand())
            commands.push_back(g);
    std::stable_sort(commands.begin(), commands.end(), ReadsBefore);
    return commands;
}

bool ControlSurface::Exposed(const TControl* control) const
{
    if (!control->Visible() || control->BoundsRect().isEmpty())
        return false;
    if (dynamic_cast<const TWinControl*>(control))
        return true;
    const std::vector<TControl*>& siblings = control_->Controls();
    // One windowed sibling has to contain the whole rectangle. A control that shows by a single
    // pixel, or that two siblings cover only together, stays exposed.
    bool covered = std::any_of(siblings.begin(), siblings.end(), [control](const TControl* c) {
        return c->Visible() && dynamic_cast<const TWinControl*>(c) && c->BoundsRect().contains(control->BoundsRect());
    });
    bool decoration = dynamic_cast<const TImage*>(control) && !control->HasCommand()
                      && control->AccessibleName().empty() && control->AccessibleDescription().empty();
    return !covered && !decoration;
}

std::vector<TControl*> ControlSurface::AccessibleControls() const
{
    std::vector<TControl*> exposed;
    for (TControl* c : control_->Controls())
        if (Exposed(c))
            exposed.push_back(c);
    std::stable_sort(exposed.begin(), exposed.end(), ReadsBefore);
    return exposed;
}

QAccessibleInterface* ControlSurface::AccessibleFor(TGraphicControl* control)
{
    auto it = accessibleIds_.find(control);
    if (it != accessibleIds_.end())
        return QAccessible::accessibleInterface(it->second);
    QAccessibleInterface* iface = NewGraphicAccessible(this, control);
    // Registering hands the interface to Qt's cache, and the id kept here finds it again and later
    // deletes it.
    accessibleIds_[control] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

void ControlSurface::Forget(TControl* control)
{
    if (focused_ == control)
        focused_ = nullptr;
    if (pressed_ == control)
        pressed_ = nullptr;
    // The map is keyed by address, so a stale entry would give a later control at the same address
    // the old one's interface.
    if (auto it = accessibleIds_.find(control); it != accessibleIds_.end()) {
        QAccessible::deleteAccessibleInterface(it->second);
        accessibleIds_.erase(it);
    }
}

bool ControlSurface::Blocked() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != window();
}

void ControlSurface::PressLater(TGraphicControl* control)
{
    // Nothing runs once the surface is gone; a control that went before it is looked for.
    QMetaObject::invokeMethod(
        this,
        [this, control] {
            // The captured pointer may dangle by now, so it is only compared with the current
            // children and not followed until it is found among them.
            const std::vector<TControl*>& children = control_->Controls();
            if (std::find(children.begin(), children.end(), control) != children.end() && !Blocked())
                control->Press();
        },
        Qt::QueuedConnection);
}

void ControlSurface::SetFocused(TGraphicControl* control)
{
    focused_ = control;
    update();
    AnnounceFocus();
}

void ControlSurface::AnnounceFocus()
{
    // With no assistive technology listening, no interface is built just to be announced.
    if (!focused_ || !hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(AccessibleFor(focused_), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

bool ControlSurface::focusNextPrevChild(bool next)
{
    std::vector<TGraphicControl*> commands = Commands();
    if (commands.empty())
        return QWidget::focusNextPrevChild(next);
    auto it = std::find(commands.begin(), commands.end(), focused_);
    int count = static_cast<int>(commands.size());
    // Adding count - 1 steps back without going negative: of three commands, back from 0 gives (0
    // + 2) % 3 = 2, and forward from 2 gives 0. With no current choice, Tab starts at the first
    // and Backtab at the last.
    int index = it == commands.end() ? (next ? 0 : count - 1)
                                     : (static_cast<int>(it - commands.begin()) + (next ? 1 : count - 1)) % count;
    focusVisible_ = true;
    SetFocused(commands[index]);
    // True tells Qt the move is done, so Tab wraps among the commands and does not leave this
    // surface while it has any.
    return true;
}

void ControlSurface::keyPressEvent(QKeyEvent* event)
{
    bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Ignoring auto-repeat makes a held key give the command once.
    if (!press || !focused_ || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    focused_->Press();
}

void ControlSurface::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        focusVisible_ = true;
        std::vector<TGraphicControl*> commands = Commands();
        // An earlier choice is kept when focus returns; only without one does the direction of
        // entry pick an end.
        if (!focused_ && !commands.empty())
            focused_ = event->reason() == Qt::TabFocusReason ? commands.front() : commands.back();
    }
    update();
    // Qt announces the surface itself as focused once this returns; the chosen picture is
    // announced after it, so that it is where a screen reader's focus ends.
    QMetaObject::invokeMethod(this, &ControlSurface::AnnounceFocus, Qt::QueuedConnection);
}

void ControlSurface::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The ring is painted only with focus, so losing it needs a repaint to take the ring away.
    update();
}

TControl* ControlSurface::ControlAt(QPoint point) const
{
    if (TGraphicControl* g = control_->GraphicControlAt(point))
        return g;
    // Qt keeps sending events to the pressed widget while the button is down, so a release can lie
    // outside it; null then means no click.
    return rect().contains(point) ? control_ : nullptr;
}

void ControlSurface::mousePressEvent(QMouseEvent* event)
{
    Application->Hints().Cancel();
    if (focusVisible_) {
        // Only the ring goes; focused_ stays, so the next Tab continues from the same picture.
        focusVisible_ = false;
        update();
    }
    if (event->button() == Qt::LeftButton)
        pressed_ = ControlAt(event->position().toPoint());
}

void ControlSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    TControl* pressed = pressed_;
    // Cleared before Click, because a handler may run its own event loop and must not find the old
    // press still pending.
    pressed_ = nullptr;
    if (pressed && pressed == ControlAt(event->position().toPoint()))
        pressed->Click();
}

void ControlSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no press: its release is no click.
    pressed_ = nullptr;
    // Qt sends press, release, double click, release for two quick clicks, so the target gets one
    // Click and then one DblClick.
    if (event->button() == Qt::LeftButton)
        if (TControl* target = ControlAt(event->position().toPoint()))
            target->DblClick();
}

void ControlSurface::mouseMoveEvent(QMouseEvent* event)
{
    Application->Hints().MouseOver(ControlAt(event->position().toPoint()), event->globalPosition().toPoint());
}

void ControlSurface::leaveEvent(QEvent*)
{
    // No more moves arrive once the pointer is outside, so the hints learn here that it is over no
    // control.
    Application->Hints().MouseOver(nullptr, {});
}
