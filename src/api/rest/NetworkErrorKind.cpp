#include "api/rest/NetworkErrorKind.h"

NetworkErrorKind networkErrorKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkErrorKind::socket;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkErrorKind::tls;
    default:
        break;
    }
    // Below the content errors lie the failures of the connection itself
    // (network layer and proxy); from there on the errors mirror an answer.
    if (error >= QNetworkReply::ConnectionRefusedError && error < QNetworkReply::ContentAccessDenied)
        return NetworkErrorKind::other;
    return NetworkErrorKind::none;
}
