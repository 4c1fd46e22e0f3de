#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

// One HTTP request as the sandbox's routes see it.
struct SandboxRequest
{
    QByteArray method;    // "GET", "POST", ...
    QString path;         // as sent, still percent-encoded; for the request log
    QStringList segments; // the path's segments, each decoded on its own
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // First value of the header, the name compared without regard to case; null when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[n, v] : headers) {
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        }
        return {};
    }
};
