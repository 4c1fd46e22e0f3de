#pragma once

#include "core/BehaviorSubject.h"
#include "core/SharedRes.h"

#include <QTimer>
#include <chrono>
#include <memory>
#include <variant>

// The shared tick of relative-time displays: an event every 5 seconds while
// any display holds it. A new listener receives the last tick at once when
// there has been one.
class GlobalTimeDisplayUpdater : public SharedRes
{
public:
    using Tick = std::monostate;
    static constexpr std::chrono::milliseconds defaultInterval{5000};

    static std::shared_ptr<GlobalTimeDisplayUpdater> acquire();

    explicit GlobalTimeDisplayUpdater(std::chrono::milliseconds interval = defaultInterval);

    Stream<Tick> stream() const { return _subject.stream(); }
    std::chrono::milliseconds interval() const { return _timer.intervalAsDuration(); }
    bool isTicking() const { return _timer.isActive(); }

    // Called by the registry on the last release.
    void dispose() override;

private:
    BehaviorSubject<Tick> _subject;
    QTimer _timer;
};
