#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>

#include "core/MyValueNotifier.h"

#include <type_traits>

// A value a QObject shows to QML: a MyValueNotifier that also emits the
// NOTIFY signal of the Q_PROPERTY reading it, so the value is held in one
// place and needs no relay of its own:
//
//     Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
//     PropertyNotifier<bool> busy{this, &MyVM::isBusyChanged, false};
//     bool isBusy() const { return busy.value(); }
//
// The signal follows the notifier: not for an equal value (unless
// alwaysNotify), none after dispose, and only while the owner lives. It comes
// before the listeners added later, so they read a QML side already told.
template <typename T>
class PropertyNotifier : public MyValueNotifier<T>
{
public:
    using ListenerId = typename MyValueNotifier<T>::ListenerId;

    template <typename Owner, typename SignalClass>
    PropertyNotifier(Owner *owner, void (SignalClass::*changed)(), T initial, bool alwaysNotify = false)
        : MyValueNotifier<T>(std::move(initial), alwaysNotify)
    {
        relay(*this, owner, changed);
    }

    // Ties a notifier held elsewhere (a session's setting) to the owner's
    // signal; the owner removes the listener when it stops showing it.
    template <typename Owner, typename SignalClass>
    static ListenerId relay(MyValueNotifier<T> &notifier, Owner *owner, void (SignalClass::*changed)())
    {
        static_assert(std::is_base_of_v<QObject, SignalClass> && std::is_base_of_v<SignalClass, Owner>,
                      "the signal is the owner's");
        return notifier.addListener(owner, [owner, changed] { (owner->*changed)(); });
    }
};
