#pragma once

#include <QString>

// How one connect call of an MqttConnection ended.
struct MqttConnectResult
{
    enum class Kind {
        connected,
        // The broker answered the CONNECT with a failing reason code.
        refused,
        // Name lookup, socket or TLS failure.
        socketError,
        // No CONNACK after every attempt.
        noAcknowledgement,
        // The connection was disconnected or destroyed while the call ran.
        aborted,
        // Nothing was sent: the broker address cannot be used as it stands.
        badAddress,
    };

    Kind kind = Kind::aborted;
    // The CONNACK's MQTT 5 reason code (refused only).
    int reasonCode = 0;
    QString error;

    static MqttConnectResult success() { return {Kind::connected, 0, {}}; }
    static MqttConnectResult refusedWith(int reasonCode, QString reason) { return {Kind::refused, reasonCode, std::move(reason)}; }
    static MqttConnectResult socketFailure(QString error) { return {Kind::socketError, 0, std::move(error)}; }
    static MqttConnectResult unacknowledged(QString error) { return {Kind::noAcknowledgement, 0, std::move(error)}; }
    static MqttConnectResult abortedCall() { return {Kind::aborted, 0, {}}; }
    static MqttConnectResult unusableAddress(QString error) { return {Kind::badAddress, 0, std::move(error)}; }

    bool isConnected() const { return kind == Kind::connected; }
    // The outcomes that count as a thrown connect failure.
    bool isFailure() const
    {
        return kind == Kind::refused || kind == Kind::socketError || kind == Kind::noAcknowledgement
            || kind == Kind::badAddress;
    }

    // For logs: "connection refused by the broker (reason code 0x86: Bad user name or password)".
    QString describe() const;
};
