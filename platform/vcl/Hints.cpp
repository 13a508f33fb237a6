#include "platform/vcl/Hints.h"

#include <QApplication>
#include <QToolTip>

#include "platform/vcl/Controls.h"

namespace {

// Qt takes a tip away 300 ms after it is asked to and keeps it meanwhile, and a tip of the
// same text asked for in that while is taken for the one still there, which then goes.
// A hint goes at once, so that the next one, whatever its text, shows in its own time.
void HideTipNow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowType() == Qt::ToolTip && window->isVisible())
            window->close();
}

}  // namespace

THintManager::THintManager()
{
    showTimer_.setSingleShot(true);
    hideTimer_.setSingleShot(true);
    QObject::connect(&showTimer_, &QTimer::timeout, [this] { ShowNow(); });
    QObject::connect(&hideTimer_, &QTimer::timeout, [] { HideTipNow(); });
}

TControl* THintManager::HintControl(TControl* control)
{
    while (control && !control->ShowHint())
        control = control->Parent();
    return control;
}

void THintManager::MouseOver(TControl* control, QPoint globalPos)
{
    pos_ = globalPos;
    TControl* hinted = enabled_ ? HintControl(control) : nullptr;
    if (hinted == current_)
        return;
    // Read before Cancel, which stops the timer that Showing looks at: moving from a visible hint
    // to another control's waits 50 ms instead of 500.
    bool wasShowing = Showing();
    Cancel();
    current_ = hinted;
    if (!hinted)
        return;
    text_ = hinted->EffectiveHint();
    if (!text_.empty())
        showTimer_.start(wasShowing ? HintShortPause : HintPause);
}

void THintManager::Cancel()
{
    showTimer_.stop();
    if (hideTimer_.isActive()) {
        hideTimer_.stop();
        HideTipNow();
    }
    current_ = nullptr;
    text_.clear();
}

void THintManager::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        Cancel();
}

void THintManager::ShowNow()
{
    // Below the pointer, as the desktop places its own tips.
    QToolTip::showText(pos_ + QPoint(0, 20), QString::fromStdString(text_), nullptr, {}, HintHidePause);
    hideTimer_.start(HintHidePause);
}
