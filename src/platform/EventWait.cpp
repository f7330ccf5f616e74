// Event-loop waits that leave user input queued.
#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform {

// Waits by running a local event loop that leaves user input queued, or by sleeping when there is
// no application object. The conditional wait tests its condition before waiting at all and then
// on each poll tick, so pollMs bounds how soon a change is noticed.
bool waitWithoutInput(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    QDeadlineTimer deadline(qMax(0, timeoutMs));
    if (condition())
        return true;
    if (!QCoreApplication::instance()) {
        // A tool without an event loop has nothing to serve while it waits.
        while (!deadline.hasExpired()) {
            QThread::msleep(static_cast<unsigned long>(qMax(1, pollMs)));
            if (condition())
                return true;
        }
        return false;
    }
    QEventLoop loop;
    bool met = false;
    QTimer poll;
    poll.setInterval(qMax(1, pollMs));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The condition is read before the deadline: with 12 ms and polls of 5, the tick near 15
        // can still succeed.
        met = condition();
        if (met || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return met;
}

void pauseWithoutInput(int ms)
{
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform
