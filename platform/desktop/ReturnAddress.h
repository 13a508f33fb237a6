#pragma once
// The way back from a thread of our own to an object of the user interface. The thread
// may outlive the object: the object drops its address when it goes, without waiting for
// the thread, and whatever the thread posts after that is thrown away.
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ReturnAddress {
public:
    // Shared between the object, which drops it, and the threads that post to it.
    static std::shared_ptr<ReturnAddress> Of(QObject* target);
    explicit ReturnAddress(QObject* target) : target_(target) {}

    // Runs call on the object's thread, unless the object has gone or goes first.
    void Post(std::function<void()> call);
    // Called by the object as it goes, on its own thread; no call runs after it.
    void Drop();
    // Whether the object has gone, so the thread's work is for nobody.
    bool Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::mutex mutex_;  // held while a call is posted, never while one runs
    QObject* target_;
    std::atomic<bool> dropped_ = false;
};
