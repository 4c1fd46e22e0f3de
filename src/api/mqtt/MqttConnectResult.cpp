/*
 * Turns a connect outcome into one log line; only a refusal prints the reason code.
 */
#include "api/mqtt/MqttConnectResult.h"

QString MqttConnectResult::describe() const
{
    switch (kind) {
    case Kind::connected:
        return QStringLiteral("connected");
    case Kind::refused:
        // Two hex digits, zero padded: code 5 prints as 0x05 and 134 as 0x86.
        return QStringLiteral("connection refused by the broker (reason code 0x%1: %2)")
            .arg(reasonCode, 2, 16, QLatin1Char('0'))
            .arg(error);
    case Kind::socketError:
        return QStringLiteral("socket error: %1").arg(error);
    case Kind::noAcknowledgement:
        return QStringLiteral("no connection acknowledgement: %1").arg(error);
    case Kind::badAddress:
        return QStringLiteral("unusable broker address: %1").arg(error);
    case Kind::aborted:
        break;
    }
    return QStringLiteral("connect call aborted");
}
