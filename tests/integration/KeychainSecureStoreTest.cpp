#include "platform/KeychainSecureStore.h"
#include "platform/SecureStorageMgr.h"

#include "support/SecretServiceCheck.h"

#include <QCoroTask>
#include <QUuid>
#include <gtest/gtest.h>

// Against the real Secret Service (CI runs a private session bus with an
// unlocked gnome-keyring); skipped where there is none.
class KeychainSecureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KORIMBA_SKIP_WITHOUT_SECRET_SERVICE();
        // A service name of our own, so no real entry is touched.
        service = QStringLiteral("KorimbaTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    QString service;
};

TEST_F(KeychainSecureStoreTest, WritesReadsAndRemovesEntries)
{
    KeychainSecureStore store(service);
    const QString key = QStringLiteral("StorageKey.refreshToken");

    auto absent = QCoro::waitFor(store.read(key));
    ASSERT_TRUE(absent.ok()) << absent.error().value_or(QString()).toStdString();
    EXPECT_FALSE(absent.value());

    const QString secret = QString::fromUtf8("r\xC3\xA9" "fresh-token \xF0\x9F\x94\x91");
    auto written = QCoro::waitFor(store.write(key, secret));
    ASSERT_TRUE(written.ok()) << written.error().value_or(QString()).toStdString();
    auto read = QCoro::waitFor(store.read(key));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), std::optional(secret));

    ASSERT_TRUE(QCoro::waitFor(store.write(key, QStringLiteral("second"))).ok());
    EXPECT_EQ(QCoro::waitFor(store.read(key)).value(), std::optional(QStringLiteral("second")));

    ASSERT_TRUE(QCoro::waitFor(store.remove(key)).ok());
    EXPECT_FALSE(QCoro::waitFor(store.read(key)).value());
    EXPECT_TRUE(QCoro::waitFor(store.remove(key)).ok()) << "removing an absent entry succeeds";
}

TEST_F(KeychainSecureStoreTest, SecureStorageMgrKeepsEachKeyInItsOwnEntry)
{
    SecureStorageMgr mgr(std::make_shared<KeychainSecureStore>(service));
    ASSERT_TRUE(QCoro::waitFor(mgr.write(StorageKey::accessToken, QStringLiteral("a"))).ok());
    ASSERT_TRUE(QCoro::waitFor(mgr.write(StorageKey::username, QStringLiteral("nurse1"))).ok());
    EXPECT_EQ(QCoro::waitFor(mgr.read(StorageKey::accessToken)).value(), std::optional(QStringLiteral("a")));
    EXPECT_EQ(QCoro::waitFor(mgr.read(StorageKey::username)).value(), std::optional(QStringLiteral("nurse1")));

    // The entry is named by the key's text form under our service.
    KeychainSecureStore raw(service);
    EXPECT_EQ(QCoro::waitFor(raw.read(QStringLiteral("StorageKey.username"))).value(),
              std::optional(QStringLiteral("nurse1")));

    ASSERT_TRUE(QCoro::waitFor(mgr.remove(StorageKey::accessToken)).ok());
    ASSERT_TRUE(QCoro::waitFor(mgr.remove(StorageKey::username)).ok());
    EXPECT_FALSE(QCoro::waitFor(mgr.read(StorageKey::username)).value());
}

// Where no session bus exists the store must fail, not hang and not fall
// back to a plain file.
TEST(KeychainWithoutSessionBus, WriteFailsAndLeavesNoFile)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is present";
    KeychainSecureStore store(QStringLiteral("KorimbaTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto written = QCoro::waitFor(store.write(QStringLiteral("StorageKey.accessToken"), QStringLiteral("t")));
    EXPECT_FALSE(written.ok());
    const auto read = QCoro::waitFor(store.read(QStringLiteral("StorageKey.accessToken")));
    EXPECT_FALSE(read.ok() && read.value().has_value());
}
