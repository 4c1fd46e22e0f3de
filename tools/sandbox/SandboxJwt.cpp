/*
 * Builds and checks tokens of three dot-separated parts. Signing serializes the header and the
 * claims, joins them and appends an HMAC over exactly that text; verifying recomputes the HMAC
 * over the received text before it reads the claims. No state is kept, so the key and the current
 * time come from the caller.
 */
#include "SandboxJwt.h"

#include "api/wire/WireJson.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray encodePart(const nlohmann::ordered_json &json)
{
    const std::string text = WireJson::dump(json);
    return QByteArray(text.data(), qsizetype(text.size())).toBase64(kBase64Url);
}

std::optional<nlohmann::ordered_json> decodePart(const QByteArray &part)
{
    // The abort option reports an illegal character as an error; without it the decoder would skip
    // the character and carry on.
    const auto decoded = QByteArray::fromBase64Encoding(part, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    auto json = WireJson::parse(std::string_view((*decoded).constData(), std::size_t((*decoded).size())));
    if (!json || !json.value().is_object())
        return std::nullopt;
    return std::move(json.value());
}

QByteArray signature(const QByteArray &signingInput, const QByteArray &key)
{
    return QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

} // namespace

QByteArray SandboxJwt::sign(const nlohmann::ordered_json &claims, const QByteArray &key)
{
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray input = encodePart(header) + '.' + encodePart(claims);
    return input + '.' + signature(input, key);
}

std::optional<nlohmann::ordered_json> SandboxJwt::verify(const QByteArray &token, const QByteArray &key,
                                                         qint64 nowSeconds)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto header = decodePart(parts[0]);
    // A missing "alg" yields a null value here, which differs from the string and is refused like
    // a wrong name.
    if (!header || header->value("alg", nlohmann::ordered_json()) != "HS256")
        return std::nullopt;
    // Computed over the parts as received, not over JSON written anew, so key order and spacing
    // cannot alter the result.
    if (!constantTimeEquals(signature(parts[0] + '.' + parts[1], key), parts[2]))
        return std::nullopt;
    auto claims = decodePart(parts[1]);
    if (!claims)
        return std::nullopt;
    const auto exp = claims->find("exp");
    // The bound is exclusive: an "exp" of 1000 passes at 999 and fails at 1000. A missing, textual
    // or fractional value fails too.
    if (exp == claims->end() || !exp->is_number_integer() || exp->get<qint64>() <= nowSeconds)
        return std::nullopt;
    return claims;
}

std::optional<nlohmann::ordered_json> SandboxJwt::decode(const QByteArray &token)
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    return decodePart(parts[1]);
}

bool SandboxJwt::constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Runs over the full length whatever it finds; a differing bit sets a bit in diff that no
    // later byte can clear.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
