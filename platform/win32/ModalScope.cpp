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
    if (previous_)
        previous_->activateWindow();
}
