#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

// What a route builder and the redirect guard see of the location being
// resolved: the full URI, the path matched so far, and the decoded path and
// query values.
class RouteState
{
public:
    RouteState() = default;
    RouteState(QUrl uri, QString matchedLocation, QHash<QString, QString> pathParameters);

    const QUrl &uri() const { return _uri; }
    // The full location text, query included.
    QString fullPath() const;
    // The normalised path of the routes matched (without query).
    const QString &matchedLocation() const { return _matchedLocation; }

    const QHash<QString, QString> &pathParameters() const { return _pathParameters; }
    const QHash<QString, QString> &queryParameters() const { return _queryParameters; }

    // None when absent (a present but empty path value counts as absent).
    std::optional<QString> pathParameter(const QString &name) const;
    std::optional<QString> queryParameter(const QString &name) const;

private:
    QUrl _uri;
    QString _matchedLocation;
    QHash<QString, QString> _pathParameters;
    QHash<QString, QString> _queryParameters;
};
