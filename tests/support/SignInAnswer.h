#pragma once

#include <QByteArray>

namespace testsupport {

// A JSON Web Token with these claims (JSON text); the signature is not one.
QByteArray jwtWithClaims(const QByteArray &claimsJson);

// The body of a successful sign-in answer ("/auth/login") carrying this access
// token, the refresh token "refresh-9", the display name "Nurse One" and the
// user's timestamp setting.
QByteArray signInAnswer(const QByteArray &accessToken, bool isRelativeTime = true);

} // namespace testsupport
