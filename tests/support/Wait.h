#pragma once
// Waiting in tests for what happens in its own time: a window to show, a timer to tick,
// a started program to write its record, a child to be reaped.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Polls until the condition holds or the time runs out, handling the application's
// events meanwhile when there is an application; returns whether it held.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            QThread::msleep(2);
    }
    return true;
}
