#include "platform/desktop/ReturnAddress.h"

std::shared_ptr<ReturnAddress> ReturnAddress::Of(QObject* target)
{
    return std::make_shared<ReturnAddress>(target);
}

void ReturnAddress::Post(std::function<void()> call)
{
    std::lock_guard lock(mutex_);
    // A posted call that has not run when its object goes is removed with the object's
    // other pending events.
    if (target_)
        QMetaObject::invokeMethod(target_, std::move(call), Qt::QueuedConnection);
}

void ReturnAddress::Drop()
{
    std::lock_guard lock(mutex_);
    target_ = nullptr;
    dropped_ = true;
}
