#pragma once

#include <QByteArray>
#include <QString>

// One PUBLISH as the broker delivered it; the payload may be empty.
struct MqttReceivedMessage
{
    QString topic;
    QByteArray payload;
};
