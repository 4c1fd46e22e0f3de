/*
 * Implements libpulse's main loop interface on top of Qt: the constructor fills a function table,
 * and libpulse calls through it to create, re-arm and free events. Each event is a heap struct
 * holding Qt notifiers or a timer, whose signals call libpulse's callback with the event and its
 * user data. An event stays in one of the loop's sets from its creation until libpulse or the
 * destructor frees it. Notifiers and timers work on the thread that creates them, so the table has
 * to be used on a thread whose Qt event loop runs.
 */
#include "platform/QtPulseMainloop.h"

#include <QSocketNotifier>
#include <QTimer>

#include <pulse/timeval.h>

#include <chrono>
#include <ctime>
#include <sys/time.h>

// libpulse's opaque event types, defined by whoever implements the loop.
struct pa_io_event
{
    QtPulseMainloop *loop;
    int fd;
    pa_io_event_cb_t callback;
    void *userdata;
    // Called by ioFree just before the struct is deleted, while the event is still valid; null
    // when libpulse set none.
    pa_io_event_destroy_cb_t destroy = nullptr;
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
};

struct pa_time_event
{
    QtPulseMainloop *loop;
    pa_time_event_cb_t callback;
    void *userdata;
    pa_time_event_destroy_cb_t destroy = nullptr;
    QTimer *timer = nullptr;
    // The time as libpulse gave it, clock bit included; the callback gets it back unchanged.
    timeval due{};
};

struct pa_defer_event
{
    QtPulseMainloop *loop;
    pa_defer_event_cb_t callback;
    void *userdata;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    QTimer *timer = nullptr;
};

namespace {

// libpulse marks times on the monotonic clock with this bit of tv_usec
// (pa_timeval_rtstore); others are wall-clock times.
constexpr suseconds_t rtClockBit = suseconds_t(1) << 30;

// Measures on the clock that `due` is marked for, and gives 0 for a time already past. A time 1200
// microseconds ahead gives (1200 + 999) / 1000 = 2 ms.
std::chrono::milliseconds delayUntil(const timeval &due)
{
    timeval when = due;
    timeval now{};
    if (when.tv_usec & rtClockBit) {
        // The mark has to go before the arithmetic: left in, it would add 2^30 microseconds, about
        // 1074 seconds, to the delay.
        when.tv_usec &= ~rtClockBit;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        now.tv_sec = ts.tv_sec;
        now.tv_usec = ts.tv_nsec / 1000;
    } else {
        gettimeofday(&now, nullptr);
    }
    // pa_timeval_diff gives the distance without a sign, so a past time must be caught here or it
    // would become a wait.
    if (pa_timeval_cmp(&when, &now) <= 0)
        return std::chrono::milliseconds(0);
    // Rounded up: a timer that fires early would be re-armed by libpulse.
    return std::chrono::milliseconds((pa_timeval_diff(&when, &now) + 999) / 1000);
}

// A notifier or timer may be the sender of the signal being handled: it goes
// later, and hears nothing more meanwhile.
void retire(QObject *object)
{
    if (!object)
        return;
    // The connected lambdas hold a raw pointer to the event, which is deleted before the deferred
    // deletion of this object happens.
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    if (auto *notifier = qobject_cast<QSocketNotifier *>(object))
        notifier->setEnabled(false);
    if (auto *timer = qobject_cast<QTimer *>(object))
        timer->stop();
    object->deleteLater();
}

QtPulseMainloop *loopOf(pa_mainloop_api *api)
{
    return static_cast<QtPulseMainloop *>(api->userdata);
}

} // namespace

// The functions behind the table, gathered in a friend struct so that they reach the loop's
// private sets.
struct QtPulseEvents
{
    static pa_io_event *ioNew(pa_mainloop_api *api, int fd, pa_io_event_flags_t events, pa_io_event_cb_t cb,
                              void *userdata)
    {
        auto *e = new pa_io_event{loopOf(api), fd, cb, userdata};
        // Both directions get their notifier at once and are only switched later. A new notifier
        // starts enabled, so the ioEnable call below is also what silences the direction not asked
        // for.
        e->read = new QSocketNotifier(fd, QSocketNotifier::Read);
        e->write = new QSocketNotifier(fd, QSocketNotifier::Write);
        // The callback may free the event, so nothing here touches `e` after it returns.
        QObject::connect(e->read, &QSocketNotifier::activated, [e] {
            e->callback(e->loop->api(), e, e->fd, PA_IO_EVENT_INPUT, e->userdata);
        });
        QObject::connect(e->write, &QSocketNotifier::activated, [e] {
            e->callback(e->loop->api(), e, e->fd, PA_IO_EVENT_OUTPUT, e->userdata);
        });
        ioEnable(e, events);
        e->loop->_io.insert(e);
        return e;
    }

    // Replaces the whole set of watched conditions: a flag left out is switched off.
    static void ioEnable(pa_io_event *e, pa_io_event_flags_t events)
    {
        // Hang-ups and errors come as readability: the read then fails.
        e->read->setEnabled(events & (PA_IO_EVENT_INPUT | PA_IO_EVENT_HANGUP | PA_IO_EVENT_ERROR));
        e->write->setEnabled(events & PA_IO_EVENT_OUTPUT);
    }

    // The order matters: out of the set first, so that the destructor cannot free it again, then
    // the Qt objects are cut off, then the destroy callback runs, and the struct goes last.
    static void ioFree(pa_io_event *e)
    {
        e->loop->_io.erase(e);
        retire(e->read);
        retire(e->write);
        if (e->destroy)
            e->destroy(e->loop->api(), e, e->userdata);
        delete e;
    }

    static void ioSetDestroy(pa_io_event *e, pa_io_event_destroy_cb_t cb) { e->destroy = cb; }

    // With a null `tv` the event exists but stays unarmed until timeRestart gives it a time.
    static pa_time_event *timeNew(pa_mainloop_api *api, const timeval *tv, pa_time_event_cb_t cb, void *userdata)
    {
        auto *e = new pa_time_event{loopOf(api), cb, userdata};
        e->timer = new QTimer;
        e->timer->setSingleShot(true);
        e->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(e->timer, &QTimer::timeout, [e] {
            // A copy, since the callback may re-arm the event and so overwrite e->due while still
            // reading its argument.
            const timeval due = e->due;
            e->callback(e->loop->api(), e, &due, e->userdata);
        });
        timeRestart(e, tv);
        e->loop->_time.insert(e);
        return e;
    }

    static void timeRestart(pa_time_event *e, const timeval *tv)
    {
        if (!tv) {
            e->timer->stop();
            return;
        }
        e->due = *tv;
        e->timer->start(delayUntil(*tv));
    }

    static void timeFree(pa_time_event *e)
    {
        e->loop->_time.erase(e);
        retire(e->timer);
        if (e->destroy)
            e->destroy(e->loop->api(), e, e->userdata);
        delete e;
    }

    static void timeSetDestroy(pa_time_event *e, pa_time_event_destroy_cb_t cb) { e->destroy = cb; }

    // The event is enabled from the start; deferEnable stops and restarts its timer.
    static pa_defer_event *deferNew(pa_mainloop_api *api, pa_defer_event_cb_t cb, void *userdata)
    {
        auto *e = new pa_defer_event{loopOf(api), cb, userdata};
        // Runs once in every turn of the event loop while enabled.
        e->timer = new QTimer;
        e->timer->setInterval(0);
        QObject::connect(e->timer, &QTimer::timeout, [e] { e->callback(e->loop->api(), e, e->userdata); });
        e->timer->start();
        e->loop->_defer.insert(e);
        return e;
    }

    static void deferEnable(pa_defer_event *e, int enable)
    {
        if (enable)
            e->timer->start();
        else
            e->timer->stop();
    }

    static void deferFree(pa_defer_event *e)
    {
        e->loop->_defer.erase(e);
        retire(e->timer);
        if (e->destroy)
            e->destroy(e->loop->api(), e, e->userdata);
        delete e;
    }

    static void deferSetDestroy(pa_defer_event *e, pa_defer_event_destroy_cb_t cb) { e->destroy = cb; }

    // The Qt event loop is not libpulse's to end.
    static void quit(pa_mainloop_api *, int) {}
};

QtPulseMainloop::QtPulseMainloop()
{
    // loopOf gets from the table back to this object through this pointer.
    _api.userdata = this;
    _api.io_new = &QtPulseEvents::ioNew;
    _api.io_enable = &QtPulseEvents::ioEnable;
    _api.io_free = &QtPulseEvents::ioFree;
    _api.io_set_destroy = &QtPulseEvents::ioSetDestroy;
    _api.time_new = &QtPulseEvents::timeNew;
    _api.time_restart = &QtPulseEvents::timeRestart;
    _api.time_free = &QtPulseEvents::timeFree;
    _api.time_set_destroy = &QtPulseEvents::timeSetDestroy;
    _api.defer_new = &QtPulseEvents::deferNew;
    _api.defer_enable = &QtPulseEvents::deferEnable;
    _api.defer_free = &QtPulseEvents::deferFree;
    _api.defer_set_destroy = &QtPulseEvents::deferSetDestroy;
    _api.quit = &QtPulseEvents::quit;
}

// Each free erases its event from the set, which is what ends these loops. begin() is read anew
// every time because a destroy callback may free further events. libpulse must not use its events
// after this.
QtPulseMainloop::~QtPulseMainloop()
{
    while (!_io.empty())
        QtPulseEvents::ioFree(*_io.begin());
    while (!_time.empty())
        QtPulseEvents::timeFree(*_time.begin());
    while (!_defer.empty())
        QtPulseEvents::deferFree(*_defer.begin());
}
