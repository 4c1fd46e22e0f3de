#pragma once

#include "core/ReactiveProperty.h"

// Whether the device is in a phone call. A desktop has no calls: the flag
// stays false unless a platform call-state listener sets it.
class PhoneCallStateMgr
{
public:
    static PhoneCallStateMgr &instance();

    PhoneCallStateMgr() = default;
    PhoneCallStateMgr(const PhoneCallStateMgr &) = delete;
    PhoneCallStateMgr &operator=(const PhoneCallStateMgr &) = delete;

    bool isInCall() const { return _inCall.value(); }
    // The current flag first, then every change.
    Stream<bool> inCallStream() const { return _inCall.stream(); }
    void setInCall(bool inCall) { _inCall.setValue(inCall); }

private:
    ReactiveProperty<bool> _inCall{false};
};
