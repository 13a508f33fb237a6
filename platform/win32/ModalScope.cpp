/*
 * Keeps a waiting window in front and hands the keyboard on afterwards. The scope's constructor
 * records the active window and the on-top flag before changing anything; its destructor undoes
 * modality and flag, then passes the recorded window to ActivateAfter.
 */
#include "platform/win32/ModalScope.h"

#include <QApplication>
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
    // With window as the context object, Qt drops the queued call if the window is destroyed
    // first.
    QMetaObject::invokeMethod(
        window,
        [window, away] {
            // Clears only the bits in away: maximised and full screen, with away maximised, leaves
            // full screen.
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

void ActivateAfter(QWidget* previous)
{
    // A window destroyed during the scope arrives as null, because previous_ is a QPointer, and
    // the search below takes over.
    if (previous && previous->isVisible()) {
        previous->activateWindow();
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
