#pragma once

#include <QNetworkReply>

// What the error of a finished QNetworkReply means for the caller. The REST
// runtime and the discovery probe both sort errors with it, so a failure is
// a socket failure in both or in neither.
enum class NetworkErrorKind {
    // The exchange itself did not fail: no error, or one that restates the
    // answer's HTTP status (404 gives ContentNotFoundError) or a protocol
    // fault. Whether an answer arrived is told by its status.
    none,
    // The connection to the server or to a proxy could not be made, or broke;
    // its text is the operating system's own and may be shown as it stands.
    socket,
    // The TLS handshake or the certificate check failed.
    tls,
    // Any other failure of the exchange: cancelled, too many or insecure
    // redirects, a proxy that wants credentials.
    other,
};

NetworkErrorKind networkErrorKind(QNetworkReply::NetworkError error);
