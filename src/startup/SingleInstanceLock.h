#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One program per user account: the first start holds a lock in the user's
// runtime folder and listens on a local socket beside it; a later start
// finds the lock held, asks the first to show its window and ends. Two
// programs of one user would share the device id, and with it the broker's
// client id, so each connection would close the other's.
class SingleInstanceLock : public QObject
{
    Q_OBJECT

public:
    // `folder`: the user's runtime folder unless given.
    explicit SingleInstanceLock(const QString &folder = {}, QObject *parent = nullptr);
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
