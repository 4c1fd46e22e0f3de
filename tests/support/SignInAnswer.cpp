/*
 * Joins text into a three-part token and into the JSON sign-in body that carries one.
 */
#include "support/SignInAnswer.h"

namespace testsupport {

QByteArray jwtWithClaims(const QByteArray &claimsJson)
{
    const auto part = [](const QByteArray &bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return part(R"({"alg":"HS256","typ":"JWT"})") + '.' + part(claimsJson) + '.' + part("signature");
}

// The token is inserted without JSON escaping, so it must hold no quote or backslash; base64url
// text has neither.
QByteArray signInAnswer(const QByteArray &accessToken, bool isRelativeTime)
{
    return R"({"refreshToken":"refresh-9","accessToken":")" + accessToken +
           R"(","username":"typed","displayName":"Nurse One","settings":{"isRelativeTime":)" +
           (isRelativeTime ? "true" : "false") + "}}";
}

} // namespace testsupport
