/*
 * Splits a token at its dots, decodes the middle part from base64url and parses it as a JSON
 * object. textClaim goes through that whole path on each call and turns every failure into an
 * empty optional.
 */
#include "app/session/JwtDecoder.h"

#include "api/wire/WireJson.h"

#include <QByteArray>

Outcome<nlohmann::ordered_json> JwtDecoder::decodeClaims(const QString &token)
{
    using Result = Outcome<nlohmann::ordered_json>;
    const QByteArray bytes = token.toLatin1();
    const QList<QByteArray> parts = bytes.split('.');
    // Both outer parts may be empty: "a.b" fails for having two parts, while ".b." passes this
    // check.
    if (parts.size() != 3 || parts[1].isEmpty())
        return Result::failure(QStringLiteral("The token is not made of three parts"));

    // Without the abort flag Qt would skip invalid characters and hand over a garbled payload.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1], QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return Result::failure(QStringLiteral("The token's claims are not base64url"));

    auto parsed = WireJson::parse(std::string_view(decoded.decoded.constData(), std::size_t(decoded.decoded.size())));
    if (!parsed.ok() || !parsed->is_object())
        return Result::failure(QStringLiteral("The token's claims are not a JSON object"));
    return Result::success(std::move(parsed).value());
}

std::optional<QString> JwtDecoder::textClaim(const QString &token, const char *claim)
{
    const auto claims = decodeClaims(token);
    if (!claims.ok())
        return std::nullopt;
    const auto it = claims.value().find(claim);
    if (it == claims.value().end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string &>());
}
