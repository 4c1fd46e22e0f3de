#pragma once

#include "core/Outcome.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Reads the claims of a JSON Web Token. The signature is not checked: the
// token comes from the server over a verified connection and goes back to it,
// and the program only takes the user's name from it.
class JwtDecoder
{
public:
    // The claims of "header.payload.signature" with a base64url payload that
    // holds a JSON object; a failure otherwise. The failure text never
    // carries the token.
    static Outcome<nlohmann::ordered_json> decodeClaims(const QString &token);

    // The claim as text; none when the token is unreadable or the claim is
    // absent or not a text.
    static std::optional<QString> textClaim(const QString &token, const char *claim);
};
