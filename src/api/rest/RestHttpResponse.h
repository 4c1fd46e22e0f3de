#pragma once

#include "api/rest/RestHttpHeaders.h"

#include <QByteArray>
#include <QString>

// The HTTP part of a REST response: what came back over the wire. Synthetic
// responses (time-out, transport failure, unusable client) have their status
// and an empty text, or the guard's text.
struct RestHttpResponse
{
    int statusCode = 0;
    RestHttpHeaders headers;
    // The answer's bytes exactly as received (after transfer decoding).
    QByteArray rawBytes;
    // The answer decoded in the character set its content type names; as
    // UTF-8 for the JSON media types without one, as Latin-1 otherwise.
    QString text;

    static RestHttpResponse synthetic(int statusCode, const QString &text = {})
    {
        return RestHttpResponse{statusCode, {}, text.toUtf8(), text};
    }
};
