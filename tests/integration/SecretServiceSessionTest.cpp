/*
 * Takes one secret through the keyring with QtKeychain, written, read back, deleted and then found
 * missing, with makeJob() building a fresh job for each step and run() driving it to its end
 * before the next one starts.
 */
#include "support/SecretServiceCheck.h"
#include "support/WaitFor.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <qt6keychain/keychain.h>

#include <memory>

using testsupport::waitFor;

namespace {

// Runs a keychain job to its end on the event loop.
QKeychain::Error run(QKeychain::Job &job)
{
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&] { done = true; });
    job.start();
    waitFor([&] { return done; }, 5000);
    // A job that has not finished within 5 seconds counts as OtherError, so a silent keyring fails
    // the test instead of hanging it.
    return done ? job.error() : QKeychain::OtherError;
}

template<typename JobType>
std::unique_ptr<JobType> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<JobType>(service);
    // The unique_ptr owns the job, and its error and data are read after it has finished, so it
    // must not delete itself.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

// Proves the private session bus and the real Secret Service the CI script
// sets up; machines without a keyring skip.
TEST(SecretServiceSession, WritesReadsAndDeletesASecret)
{
    KORIMBA_SKIP_WITHOUT_SECRET_SERVICE();

    const QString service = QStringLiteral("KorimbaTests");
    const QString key = QStringLiteral("smoke-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The explicit length keeps what follows the embedded zero byte, where a plain C string would
    // end.
    const QByteArray secret("t\0ken-\xc3\xa9", 9);

    auto write = makeJob<QKeychain::WritePasswordJob>(service, key);
    write->setBinaryData(secret);
    ASSERT_EQ(run(*write), QKeychain::NoError) << write->errorString().toStdString();

    auto read = makeJob<QKeychain::ReadPasswordJob>(service, key);
    ASSERT_EQ(run(*read), QKeychain::NoError) << read->errorString().toStdString();
    EXPECT_EQ(read->binaryData(), secret);

    auto remove = makeJob<QKeychain::DeletePasswordJob>(service, key);
    ASSERT_EQ(run(*remove), QKeychain::NoError) << remove->errorString().toStdString();

    auto gone = makeJob<QKeychain::ReadPasswordJob>(service, key);
    EXPECT_EQ(run(*gone), QKeychain::EntryNotFound);
}
