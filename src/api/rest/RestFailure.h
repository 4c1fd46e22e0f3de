#pragma once

#include <QString>

// A failure inside the request chain, carried as a value: the chain never
// throws. The exception interceptor turns socket, refused and other failures
// into synthetic responses; the guard turns what is left into 503.
struct RestFailure
{
    enum class Kind {
        socket, // the connection could not be made or broke
        state,  // the runtime client was disposed
        refused, // not sent, as it cannot be sent as asked; the message tells the user why
        other,  // anything else: TLS, an unusable address, a body that does not convert
    };

    Kind kind = Kind::other;
    QString message;

    static RestFailure socket(QString message) { return {Kind::socket, std::move(message)}; }
    static RestFailure state(QString message) { return {Kind::state, std::move(message)}; }
    static RestFailure refused(QString message) { return {Kind::refused, std::move(message)}; }
    static RestFailure other(QString message) { return {Kind::other, std::move(message)}; }
};
