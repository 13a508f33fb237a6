#include "platform/desktop/ModalScope.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

bool AnyWindowStaysOnTop()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

}  // namespace

void BringBackFrom(QWidget* window, Qt::WindowStates away)
{
    if (!(window->windowState() & away))
        return;
    QMetaObject::invokeMethod(
        window,
        [window, away] {
            window->setWindowState(window->windowState() & ~away);
            window->activateWindow();
        },
        Qt::QueuedConnection);
}

ModalScope::ModalScope(QWidget* window)
    : window_(window),
      previous_(QApplication::activeWindow()),
      hadOnTop_(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
{
    if (AnyWindowStaysOnTop())
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window_->setWindowModality(Qt::ApplicationModal);
}

ModalScope::~ModalScope()
{
    window_->setWindowModality(Qt::NonModal);
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, hadOnTop_);
    ActivateAfter(previous_);
}

namespace {

// A window manager that chooses a window to focus some time after one goes (xfwm4 does,
// the topmost: the splash) may choose after the program has asked for its own choice.
// For a moment the program's choice is asked again if the manager's lands on another of
// its windows.
void HoldActivation(QWidget* chosen)
{
    auto* watch = new QObject(chosen);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [chosen, watch](QWindow* now) {
        if (now && now != chosen->windowHandle() && chosen->isVisible() && !QApplication::activeModalWidget()) {
            chosen->activateWindow();
            delete watch;
        }
    });
    QTimer::singleShot(500, watch, [watch] { delete watch; });
}

}  // namespace

void ActivateAfter(QWidget* previous)
{
    if (previous && previous->isVisible()) {
        previous->activateWindow();
        HoldActivation(previous);
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        Qt::WindowType type = w->windowType();
        if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog)
            && !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            w->activateWindow();
            return;
        }
    }
}
