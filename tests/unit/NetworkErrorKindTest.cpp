#include "api/rest/NetworkErrorKind.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

namespace {

struct ErrorCase
{
    QNetworkReply::NetworkError error;
    NetworkErrorKind kind;
};

// The REST runtime makes a socket failure (499 with the system's text) of
// exactly these, and discovery a socket error whose text the host-name screen
// shows as it stands.
TEST(NetworkErrorKindTest, SortsEachErrorOfAReply)
{
    using E = QNetworkReply;
    using K = NetworkErrorKind;
    const ErrorCase cases[] = {
        {E::NoError, K::none},
        {E::ConnectionRefusedError, K::socket},
        {E::RemoteHostClosedError, K::socket},
        {E::HostNotFoundError, K::socket},
        {E::TimeoutError, K::socket},
        {E::TemporaryNetworkFailureError, K::socket},
        {E::NetworkSessionFailedError, K::socket},
        {E::UnknownNetworkError, K::socket},
        {E::ProxyConnectionRefusedError, K::socket},
        {E::ProxyConnectionClosedError, K::socket},
        {E::ProxyNotFoundError, K::socket},
        {E::ProxyTimeoutError, K::socket},
        {E::SslHandshakeFailedError, K::tls},
        {E::OperationCanceledError, K::other},
        {E::BackgroundRequestNotAllowedError, K::other},
        {E::TooManyRedirectsError, K::other},
        {E::InsecureRedirectError, K::other},
        {E::ProxyAuthenticationRequiredError, K::other},
        {E::UnknownProxyError, K::other},
        // These restate an answer's status, or a fault of the protocol.
        {E::ContentAccessDenied, K::none},
        {E::ContentNotFoundError, K::none},
        {E::AuthenticationRequiredError, K::none},
        {E::ContentConflictError, K::none},
        {E::UnknownContentError, K::none},
        {E::ProtocolUnknownError, K::none},
        {E::ProtocolFailure, K::none},
        {E::InternalServerError, K::none},
        {E::ServiceUnavailableError, K::none},
        {E::UnknownServerError, K::none},
    };
    const QMetaEnum names = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    for (const ErrorCase &c : cases)
        EXPECT_EQ(networkErrorKind(c.error), c.kind) << names.valueToKey(c.error);
}

} // namespace
