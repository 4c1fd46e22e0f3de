#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One program per user account: the first start holds a lock file beside
// the key-value store and listens on a local socket in the user's runtime
// folder; a later start finds the lock held, asks the first to show its
// window (when it shares that runtime folder) and ends. The lock lives where
// the conflict does: two programs over one store share the device id, and
// with it the broker's client id, so each connection would close the
// other's, and one would spend the refresh token the other holds. A start
// with another runtime folder (after su, over ssh) still meets the lock.
class SingleInstanceLock : public QObject
{
    Q_OBJECT

public:
    // `lockFolder`: the store's folder unless given; `socketFolder`: the
    // user's runtime folder unless given.
    explicit SingleInstanceLock(const QString &lockFolder = {}, const QString &socketFolder = {},
                                QObject *parent = nullptr);
    ~SingleInstanceLock() override;

    // True when no other program of this user runs: the lock is held and
    // later starts are heard. A lock left by a program that died is taken.
    bool acquire();
    // Asks the program that holds the lock to show its window; false when
    // it could not be reached.
    bool askHolderToShow(int timeoutMs = 2000);

signals:
    // A later start asked for the window.
    void showRequested();

private:
    QString _socketPath;
    QLockFile _lock;
    QLocalServer *_server = nullptr;
};
