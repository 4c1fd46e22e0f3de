#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// How the router reads a location: path segments split at "/" before
// percent-decoding (so an encoded "/" stays inside its segment), empty
// segments dropped; query values decoded as forms are ("+" is a blank), the
// last of repeated keys winning.
class RoutePath
{
public:
    // The decoded segments of the URI's path.
    static QStringList segments(const QUrl &uri);
    // Segments of a pattern or a plain path text ("/home/room/:roomId").
    static QStringList patternSegments(const QString &pattern);
    // "/" followed by the segments, each percent-encoded as one segment.
    static QString join(const QStringList &segments);
    // The normalised path of a URI: join(segments(uri)).
    static QString normalizedPath(const QUrl &uri);

    static QHash<QString, QString> queryParameters(const QUrl &uri);

    // True when `path` equals `prefix` or lies below it, compared by segment.
    static bool isAtOrBelow(const QStringList &path, const QStringList &prefix);

    // Parses an internal absolute location: a path beginning with one "/",
    // an optional query, nothing else (no scheme, host or fragment).
    static std::optional<QUrl> parseInternal(const QString &text);
    static bool isInternal(const QUrl &uri);
};
