/*
 * Each public operation builds a QtKeychain job for one key, waits for it in run, and turns the
 * job's error code into an Outcome. The unique_ptr in the operation's own coroutine frame keeps
 * the job alive across the wait, so its error and data can be read afterwards.
 */
#include "platform/KeychainSecureStore.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {
// The job is owned here rather than auto-deleted: the coroutine resumes from
// a queued call and still reads the job's result.
template <typename Job>
std::unique_ptr<Job> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Awaits the job's end, also when a backend finishes it inside start().
QCoro::Task<void> run(QKeychain::Job &job)
{
    // The flag catches a finish signal emitted inside start(); awaiting the signal after that
    // would wait for one that has already gone by.
    bool finished = false;
    auto connection = QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);
    // The lambda holds a reference to a local of this coroutine, so the connection must end before
    // the frame does.
    QObject::disconnect(connection);
}
} // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : _service(std::move(service)) {}

QCoro::Task<Outcome<std::optional<QString>>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    co_await run(*job);
    if (job->error() == QKeychain::NoError)
        co_return Outcome<std::optional<QString>>::success(job->textData());
    // A missing entry is a success holding nullopt, which lets the caller tell it from a keyring
    // that failed.
    if (job->error() == QKeychain::EntryNotFound)
        co_return Outcome<std::optional<QString>>::success(std::nullopt);
    co_return Outcome<std::optional<QString>>::failure(job->errorString());
}

QCoro::Task<Outcome<>> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() == QKeychain::NoError)
        co_return Outcome<>::success();
    co_return Outcome<>::failure(job->errorString());
}

QCoro::Task<Outcome<>> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    co_await run(*job);
    // Removing an absent key succeeds, so a repeated removal is harmless.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return Outcome<>::success();
    co_return Outcome<>::failure(job->errorString());
}
