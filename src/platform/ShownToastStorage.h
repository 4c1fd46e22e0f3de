#pragma once

#include <QList>
#include <QString>

// The toasts on the desk, by the notification server's id, in the table
// "shown_toasts" of the key-value store (found through the service locator):
// a run that ends without withdrawing them (killed, or its server did not
// answer in time) leaves them to the next run, which withdraws them. Each
// names the server that showed it, since a server's ids mean nothing to
// another one. Without an open store nothing is kept.
// The changes are gathered and stored together, in one write writeDelayMs
// after the first of them (a burst's toasts are a few commits, not one a
// toast or a turn of the event loop), and before the application quits;
// reads see them at once.
class ShownToastStorage
{
public:
    static const QString tableName;
    // Short beside the life of a toast: what a killed run loses is what its
    // last moment showed.
    static constexpr int writeDelayMs = 250;

    struct Toast
    {
        uint serverId = 0;
        QString server;
    };

    QList<Toast> toasts() const;
    void add(uint serverId, const QString &server) const;
    void remove(uint serverId) const;
    // Stores the changes gathered so far now.
    static void flush();
};
