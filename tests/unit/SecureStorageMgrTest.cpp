/*
 * Checks SecureStorageMgr on top of an in-memory store. The fixture registers that store with
 * ServiceLocator before a test body fetches the manager, so what the manager writes lands in a map
 * the test can look at. Tests drive the manager through QCoro::waitFor, which waits for each
 * operation to finish before the next expectation runs. Setting the store's error fields makes its
 * operations fail on demand.
 */
#include "core/ServiceLocator.h"
#include "platform/SecureStorageMgr.h"
#include "support/InMemorySecureStore.h"

#include <QCoroTask>
#include <gtest/gtest.h>

class SecureStorageMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears registrations left by earlier tests in the process before the new, empty store
        // goes in.
        ServiceLocator::reset();
        store = std::make_shared<testsupport::InMemorySecureStore>();
        ServiceLocator::registerSingleton<SecureStore>(store);
    }
    void TearDown() override { ServiceLocator::reset(); }

    // Shared with the locator: the tests keep their own pointer to inspect entries and to set
    // errors.
    std::shared_ptr<testsupport::InMemorySecureStore> store;
};

TEST_F(SecureStorageMgrTest, EntriesAreNamedByTheKeysTextForm)
{
    auto &mgr = SecureStorageMgr::instance();
    EXPECT_TRUE(QCoro::waitFor(mgr.write(StorageKey::refreshToken, QStringLiteral("r"))).ok());
    EXPECT_TRUE(QCoro::waitFor(mgr.write(StorageKey::accessToken, QStringLiteral("a"))).ok());
    EXPECT_TRUE(QCoro::waitFor(mgr.write(StorageKey::username, QStringLiteral("u"))).ok());
    EXPECT_TRUE(QCoro::waitFor(mgr.write(StorageKey::userDisplayName, QStringLiteral("U"))).ok());
    const QHash<QString, QString> expected{{QStringLiteral("StorageKey.refreshToken"), QStringLiteral("r")},
                                           {QStringLiteral("StorageKey.accessToken"), QStringLiteral("a")},
                                           {QStringLiteral("StorageKey.username"), QStringLiteral("u")},
                                           {QStringLiteral("StorageKey.userDisplayName"), QStringLiteral("U")}};
    // Compares the whole map, so an extra or misnamed entry fails the test just as a missing one
    // does.
    EXPECT_EQ(store->entries, expected);
}

TEST_F(SecureStorageMgrTest, ReadRemoveAndAbsentEntries)
{
    auto &mgr = SecureStorageMgr::instance();
    auto absent = QCoro::waitFor(mgr.read(StorageKey::accessToken));
    // Absence is a success holding an empty optional, so ok() and value() have to be checked
    // separately.
    ASSERT_TRUE(absent.ok());
    EXPECT_FALSE(absent.value());

    QCoro::waitFor(mgr.write(StorageKey::accessToken, QStringLiteral("token")));
    EXPECT_EQ(QCoro::waitFor(mgr.read(StorageKey::accessToken)).value(), std::optional(QStringLiteral("token")));
    EXPECT_TRUE(QCoro::waitFor(mgr.remove(StorageKey::accessToken)).ok());
    EXPECT_FALSE(QCoro::waitFor(mgr.read(StorageKey::accessToken)).value());
    EXPECT_TRUE(QCoro::waitFor(mgr.remove(StorageKey::accessToken)).ok()) << "removing an absent entry succeeds";
}

TEST_F(SecureStorageMgrTest, StoreErrorsReachTheCallerUnchanged)
{
    auto &mgr = SecureStorageMgr::instance();
    store->writeError = QStringLiteral("keyring locked");
    store->readError = QStringLiteral("no service");
    const auto written = QCoro::waitFor(mgr.write(StorageKey::refreshToken, QStringLiteral("r")));
    EXPECT_EQ(written.error(), std::optional(QStringLiteral("keyring locked")));
    // The failed write must leave no entry behind.
    EXPECT_TRUE(store->entries.isEmpty());
    EXPECT_EQ(QCoro::waitFor(mgr.read(StorageKey::refreshToken)).error(), std::optional(QStringLiteral("no service")));
}
