/*
 * A lock file decides which start is the first, and a local socket carries the requests of later
 * starts to it. acquire() takes the lock before it clears and reopens the socket, so only the
 * lock's holder removes or creates the socket file. askHolderToShow() is the other end: it writes
 * one short message, which the holder's read handler turns into showRequested(). Both ends derive
 * the socket path in the constructor, so they meet only when given the same socket folder.
 */
#include "startup/SingleInstanceLock.h"

#include "core/Logger.h"
#include "platform/PathProviderMgrImpl.h"
#include "startup/StorageMgr.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray showRequest = "show\n";

QString socketFolderOr(const QString &folder)
{
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
}

QString lockFolderOr(const QString &folder)
{
    const QString path = folder.isEmpty()
                             ? QDir(PathProviderMgrImpl::appDocumentsPath()).filePath(StorageMgr::folderName)
                             : folder;
    // The first start comes before the store has made its folder.
    QDir().mkpath(path);
    return path;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &lockFolder, const QString &socketFolder, QObject *parent)
    : QObject(parent)
    , _socketPath(QDir(socketFolderOr(socketFolder)).filePath(QStringLiteral("korimba.socket")))
    , _lock(QDir(lockFolderOr(lockFolder)).filePath(QStringLiteral("korimba.lock")))
{
    // Stale only when its program is gone, never by age: a program runs
    // for weeks.
    _lock.setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (_server)
        _server->close();
}

bool SingleInstanceLock::acquire()
{
    // A repeated call keeps the server already made.
    if (_lock.isLocked())
        return true;
    // A timeout of 0 gives the answer at once instead of holding up the start while another
    // program has the lock.
    if (!_lock.tryLock(0)) {
        // A folder that cannot hold the lock must not keep nurses from
        // their alarms.
        if (_lock.error() != QLockFile::LockFailedError) {
            Logger::logInternal(QStringLiteral("Cannot hold the single-instance lock: ") + _lock.fileName(),
                                AppLogLevel::warning);
            // True means "go on" here: no socket is opened and _server stays null.
            return true;
        }
        return false;
    }
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a program that died: the lock is ours now.
    QLocalServer::removeServer(_socketPath);
    if (!_server->listen(_socketPath)) {
        Logger::logInternal(QStringLiteral("Cannot listen for later starts: ") + _server->errorString(),
                            AppLogLevel::warning);
        return true;
    }
    QObject::connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(showRequest))
                    emit showRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstanceLock::askHolderToShow(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    // The timeout counts for each wait by itself: with 2000 ms the call can take about 4000 ms.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(showRequest);
    // True says the request was written, not that the window came up.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}
