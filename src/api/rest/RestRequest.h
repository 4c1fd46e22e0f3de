#pragma once

#include "api/rest/RestCancellation.h"
#include "api/rest/RestHttpHeaders.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

// One request on its way through the chain. The operation fills in the
// method, its name, the base address, the encoded path, the query and the
// body; the request conversion turns the body into JSON text and the
// interceptors add their headers.
struct RestRequest
{
    struct QueryParameter
    {
        QString name;
        // Left out of the query when none.
        std::optional<QString> value;
    };

    QByteArray method;
    // The operation's name ("authRefreshPost"), so hooks can tell requests apart.
    QString operation;
    QUrl baseUrl;
    // The operation's path with its parameters inserted, already percent-encoded.
    QByteArray path;
    QList<QueryParameter> query;
    RestHttpHeaders headers;
    // Before the request conversion: the JSON value; after it: its text.
    std::optional<nlohmann::ordered_json> body;
    std::optional<QByteArray> encodedBody;
    // Set by the stage that bounds the request in time; none: never cancelled.
    std::shared_ptr<RestCancellation> cancellation;

    bool hasBody() const { return body.has_value() || encodedBody.has_value(); }

    // The full address: the path joined to the base address's path, and the
    // query with every value percent-encoded (RFC 3986 over UTF-8, "+" too).
    QUrl url() const;

    // The text form that logs show: the kind's name only, never headers or body.
    QString toString() const { return QStringLiteral("Request"); }
};
