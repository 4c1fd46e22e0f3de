/*
 * Turns locations into decoded segments and back, and decides which texts count as internal
 * locations. Splitting and joining are the two directions; normalizedPath runs one after the
 * other, so "/a//b/" becomes "/a/b".
 */
#include "app/routing/RoutePath.h"

namespace {

QString decodeComponent(QString text, bool plusIsBlank)
{
    // Done before percent-decoding: the other way round, an encoded plus ("%2B") would end up as a
    // blank too.
    if (plusIsBlank)
        text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

QStringList RoutePath::segments(const QUrl &uri)
{
    // Read in encoded form so that "/a%2Fb/c" splits into "a%2Fb" and "c", and the first then
    // decodes to "a/b".
    const QString raw = uri.path(QUrl::FullyEncoded);
    QStringList out;
    for (const QString &part : raw.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out.append(decodeComponent(part, false));
    return out;
}

QStringList RoutePath::patternSegments(const QString &pattern)
{
    return pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString RoutePath::join(const QStringList &segments)
{
    QString out;
    for (const QString &s : segments) {
        out += QLatin1Char('/');
        out += QString::fromLatin1(QUrl::toPercentEncoding(s));
    }
    return out.isEmpty() ? QStringLiteral("/") : out;
}

QString RoutePath::normalizedPath(const QUrl &uri)
{
    return join(segments(uri));
}

QHash<QString, QString> RoutePath::queryParameters(const QUrl &uri)
{
    QHash<QString, QString> out;
    const QString raw = uri.query(QUrl::FullyEncoded);
    for (const QString &pair : raw.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Splits at the first "=", so "a=b=c" gives "a" the value "b=c"; a key without "=" is kept
        // with a null string.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = decodeComponent(eq < 0 ? pair : pair.left(eq), true);
        const QString value = eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1), true);
        out.insert(key, value);
    }
    return out;
}

bool RoutePath::isAtOrBelow(const QStringList &path, const QStringList &prefix)
{
    // Keeps path[i] in range below. An empty prefix passes and matches every path.
    if (prefix.size() > path.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (path[i] != prefix[i])
            return false;
    }
    return true;
}

std::optional<QUrl> RoutePath::parseInternal(const QString &text)
{
    // QUrl would read the text after a leading "//" as a host, not as a path.
    if (!text.startsWith(QLatin1Char('/')) || text.startsWith(QStringLiteral("//")))
        return std::nullopt;
    const QUrl uri(text, QUrl::StrictMode);
    if (!isInternal(uri))
        return std::nullopt;
    return uri;
}

bool RoutePath::isInternal(const QUrl &uri)
{
    if (!uri.isValid() || !uri.scheme().isEmpty() || !uri.authority().isEmpty() || uri.hasFragment())
        return false;
    return uri.path().startsWith(QLatin1Char('/'));
}
