/*
 * Builds a request's full address as encoded text and parses it once at the end: the base address
 * without path, query and fragment, then the joined path, then the query.
 */
#include "api/rest/RestRequest.h"

namespace {

QByteArray trimmedEnd(QByteArray s)
{
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.chop(1);
    return s;
}

QByteArray trimmedStart(QByteArray s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    return s.mid(i);
}

} // namespace

QUrl RestRequest::url() const
{
    const QUrl base = baseUrl.isValid() ? baseUrl : QUrl();
    const QByteArray basePath = base.path(QUrl::FullyEncoded).toUtf8();

    QByteArray fullPath;
    if (basePath.isEmpty()) {
        fullPath = path;
    } else {
        QByteArray head = trimmedEnd(basePath);
        // One slash goes from each side and one comes back, so "/api/" and "/users" join to
        // "/api/users".
        if (head.endsWith('/'))
            head.chop(1);
        QByteArray tail = trimmedStart(path);
        if (tail.startsWith('/'))
            tail.remove(0, 1);
        fullPath = head + '/' + tail;
    }

    QByteArray queryText;
    for (const QueryParameter &p : query) {
        if (!p.value)
            continue;
        // Tests the text, not the index, so a skipped first parameter leaves no stray "&".
        if (!queryText.isEmpty())
            queryText += '&';
        queryText += p.name.toUtf8() + '=' + QUrl::toPercentEncoding(*p.value);
    }

    QByteArray encoded = base.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    encoded += fullPath;
    if (!queryText.isEmpty())
        encoded += '?' + queryText;
    // StrictMode yields an invalid URL for malformed text instead of repairing it.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
