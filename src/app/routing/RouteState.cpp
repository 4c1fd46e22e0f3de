/*
 * Holds one location and answers lookups in it: the path values are handed in, the query values
 * are parsed from the URI once, at construction.
 */
#include "app/routing/RouteState.h"

#include "app/routing/RoutePath.h"

// The query is read from _uri, which is declared and so filled first; the parameter has been moved
// from by then.
RouteState::RouteState(QUrl uri, QString matchedLocation, QHash<QString, QString> pathParameters)
    : _uri(std::move(uri)),
      _matchedLocation(std::move(matchedLocation)),
      _pathParameters(std::move(pathParameters)),
      _queryParameters(RoutePath::queryParameters(_uri))
{
}

QString RouteState::fullPath() const
{
    return _uri.toString(QUrl::FullyEncoded);
}

std::optional<QString> RouteState::pathParameter(const QString &name) const
{
    const auto it = _pathParameters.constFind(name);
    if (it == _pathParameters.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

std::optional<QString> RouteState::queryParameter(const QString &name) const
{
    const auto it = _queryParameters.constFind(name);
    // Unlike a path value, an empty query value counts as present.
    if (it == _queryParameters.constEnd())
        return std::nullopt;
    return *it;
}
