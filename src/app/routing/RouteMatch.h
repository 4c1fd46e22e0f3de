#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <vector>

class RouteNode;

// The routes a location matched, outermost first: the shell and branch it
// lies in (if any) and the chain of page routes, each with the path it
// matched up to itself. Empty when nothing matched.
class RouteMatch
{
public:
    struct Step
    {
        const RouteNode *node = nullptr;
        QString location;
    };

    QUrl uri;
    const RouteNode *shell = nullptr;
    int branch = -1;
    std::vector<Step> chain;
    QHash<QString, QString> pathParameters;

    bool isEmpty() const { return chain.empty(); }
    // The path of the whole match (the last step's), or empty.
    QString matchedLocation() const { return chain.empty() ? QString() : chain.back().location; }
};
