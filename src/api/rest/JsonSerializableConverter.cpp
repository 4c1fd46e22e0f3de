/*
 * Turns a request's JSON body into bytes and an answer's bytes or text back into JSON. Text that
 * does not parse is handed on as a JSON string rather than refused.
 */
#include "api/rest/JsonSerializableConverter.h"

#include "api/wire/WireJson.h"

namespace {

bool isJsonMediaType(const QByteArray &contentType)
{
    const QByteArray type = contentType.trimmed().toLower();
    // The whole value must match: "application/json; charset=utf-8" does not, so such an answer is
    // taken from its decoded text.
    return type == "application/json" || type == "application/vnd.api+json";
}

} // namespace

void JsonSerializableConverter::convertRequest(RestRequest &request) const
{
    if (!request.body)
        return;
    if (!request.headers.contains("content-type"))
        request.headers.set("content-type", "application/json");
    const std::string text = WireJson::dump(*request.body);
    request.encodedBody = QByteArray(text.data(), qsizetype(text.size()));
    // With the body gone, a second call returns early and leaves the encoded bytes as they are.
    request.body.reset();
}

std::variant<nlohmann::ordered_json, RestFailure> JsonSerializableConverter::parseAnswer(const RestHttpResponse &http)
{
    std::string text;
    if (isJsonMediaType(http.headers.value("content-type"))) {
        // Checked here because these bytes bypass the decoded text.
        if (!http.rawBytes.isValidUtf8())
            return RestFailure::other(QStringLiteral("FormatException: the answer is not valid UTF-8"));
        text.assign(http.rawBytes.constData(), std::size_t(http.rawBytes.size()));
    } else {
        text = http.text.toStdString();
    }
    auto parsed = WireJson::parse(text);
    if (!parsed)
        return nlohmann::ordered_json(std::move(text));
    return std::move(parsed).value();
}

RestFailure JsonSerializableConverter::typeError(const QString &expected, const QString &actual)
{
    return RestFailure::other(QStringLiteral("Type error: expected %1 but the answer holds %2").arg(expected, actual));
}
