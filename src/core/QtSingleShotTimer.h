#pragma once

#include "core/SingleShotTimer.h"

#include <QTimer>

// SingleShotTimer on a QTimer of the event loop.
class QtSingleShotTimer : public SingleShotTimer
{
public:
    QtSingleShotTimer();

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel() override;
    bool isActive() const override;

private:
    QTimer _timer;
    std::function<void()> _callback;
};
