#include "startup/SingleInstanceLock.h"

#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// One program per user: a later start finds the lock held, asks the holder
// to show its window, and the lock is free again once the holder is gone,
// also when it died and left its files behind.
TEST(SingleInstanceLock, ALaterStartFindsTheLockHeldAndAsksTheHolderToShowItsWindow)
{
    QTemporaryDir runtime;
    auto holder = std::make_unique<SingleInstanceLock>(runtime.path(), runtime.path());
    ASSERT_TRUE(holder->acquire());
    QSignalSpy shown(holder.get(), &SingleInstanceLock::showRequested);

    SingleInstanceLock later(runtime.path(), runtime.path());
    EXPECT_FALSE(later.acquire());
    EXPECT_TRUE(later.askHolderToShow());
    EXPECT_TRUE(shown.wait(3000));
    EXPECT_EQ(shown.count(), 1);

    holder.reset();
    EXPECT_FALSE(later.askHolderToShow(300));
    SingleInstanceLock next(runtime.path(), runtime.path());
    EXPECT_TRUE(next.acquire());
}

TEST(SingleInstanceLock, TheFilesOfAProgramThatDiedDoNotHoldTheLock)
{
    QTemporaryDir runtime;
    // A lock file naming a process that has ended, and its socket file.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted(5000));
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(5000));
    QFile lock(runtime.filePath(QStringLiteral("korimba.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nkorimba\n" + QHostInfo::localHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(runtime.filePath(QStringLiteral("korimba.socket")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstanceLock start(runtime.path(), runtime.path());
    ASSERT_TRUE(start.acquire());
    QSignalSpy shown(&start, &SingleInstanceLock::showRequested);
    SingleInstanceLock later(runtime.path(), runtime.path());
    EXPECT_FALSE(later.acquire());
    EXPECT_TRUE(later.askHolderToShow());
    EXPECT_TRUE(shown.wait(3000));
}

// Another runtime folder (after su, over ssh) is no way round the lock: it
// lives beside the store both would open.
TEST(SingleInstanceLock, AStartWithAnotherRuntimeFolderStillFindsTheLockHeld)
{
    QTemporaryDir store;
    QTemporaryDir firstRuntime;
    QTemporaryDir otherRuntime;
    SingleInstanceLock holder(store.path(), firstRuntime.path());
    ASSERT_TRUE(holder.acquire());
    SingleInstanceLock later(store.path(), otherRuntime.path());
    EXPECT_FALSE(later.acquire());
    EXPECT_FALSE(later.askHolderToShow(300)) << "the holder listens in its own runtime folder";
}
