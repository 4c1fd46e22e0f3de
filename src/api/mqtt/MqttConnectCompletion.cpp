#include "api/mqtt/MqttConnectCompletion.h"

#include <QCoreApplication>
#include <QMetaObject>

void MqttConnectCompletion::complete(MqttConnectResult result)
{
    if (_state->result)
        return;
    _state->result = std::move(result);
    const auto waiter = std::exchange(_state->waiter, {});
    if (!waiter)
        return;
    // The waiting frame's copy keeps the state alive until it resumes.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    else
        waiter.resume();
}
