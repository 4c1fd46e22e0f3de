#pragma once

#include <QString>
#include <optional>

// Why a probe of the set-up address ended with `exception`.
struct ApiSetupError
{
    enum class Kind {
        socket,          // the connection could not be made or broke
        timeout,         // the exchange took longer than its limit
        tls,             // the TLS handshake or the certificate check failed
        badAnswer,       // a 200 answer whose body is not a valid set-up answer
        tooLarge,        // an answer larger than a set-up answer can be; not read further
        insecureAddress, // an answer over HTTPS that names a plain-HTTP address
        invalidHost,     // the entered text is not a host name (nothing was sent)
        superseded,      // a newer discovery started before this one ended
        abandoned,       // the one who started it left before it ended
        other,
    };

    Kind kind = Kind::other;
    // The failure in words, for logs.
    QString message;
    // For socket failures: the operating system's own text of the error
    // ("Connection refused"); the host-name screen shows it as it stands.
    std::optional<QString> osErrorMessage;

    bool operator==(const ApiSetupError &) const = default;

    QString toString() const { return message; }
};
