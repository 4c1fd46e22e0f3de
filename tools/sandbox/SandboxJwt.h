#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

// JSON Web Tokens signed with HMAC-SHA256 ("HS256").
class SandboxJwt
{
public:
    // header.payload.signature, each part base64url without padding.
    static QByteArray sign(const nlohmann::ordered_json &claims, const QByteArray &key);

    // The claims of a token whose header names HS256, whose signature matches the key
    // and whose "exp" (seconds since the epoch) lies after nowSeconds; otherwise none.
    static std::optional<nlohmann::ordered_json> verify(const QByteArray &token, const QByteArray &key,
                                                        qint64 nowSeconds);

    // The claims without any check; none when the token is not three base64url parts
    // with a JSON object in the middle one. What a client that only decodes sees.
    static std::optional<nlohmann::ordered_json> decode(const QByteArray &token);

    // Equal without leaking through timing where the first difference lies.
    static bool constantTimeEquals(const QByteArray &a, const QByteArray &b);
};
