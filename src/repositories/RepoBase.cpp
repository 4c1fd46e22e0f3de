/*
 * Runs a repository's life from start() to dispose(): start() connects the reactions to the update
 * subscriber and then triggers the first load, and dispose() takes it all down once. Without a
 * subscriber, start() uses the load reaction alone.
 */
#include "repositories/RepoBase.h"

#include "core/LocalizationInitializer.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationServiceMgr.h"

RepoBase::RepoBase() = default;

RepoBase::RepoBase(const QList<SystemServiceType> &relevantServices)
    : _apiUpdateSubscriber(NotificationServiceMgr::instance().createApiUpdateSubscriber(relevantServices))
{
}

// Defined here because the header only forward-declares ApiUpdateSubscriber, and the unique_ptr
// needs the complete type to delete it.
RepoBase::~RepoBase() = default;

bool RepoBase::updatesCanArrive() const
{
    return _apiUpdateSubscriber && _apiUpdateSubscriber->isConnected.value();
}

void RepoBase::start(Reactions reactions)
{
    Q_ASSERT(!_started);
    _started = true;
    if (_apiUpdateSubscriber) {
        if (reactions.onUpdateOrReconnect) {
            subscriptions.add(_apiUpdateSubscriber->onUpdateOrReconnect().listen(
                this, [react = std::move(reactions.onUpdateOrReconnect)](const std::monostate &) { react(); }));
        }
        if (reactions.onUpdate) {
            subscriptions.add(_apiUpdateSubscriber->onUpdate().listen(this, std::move(reactions.onUpdate)));
        }
        if (reactions.onReconnect) {
            subscriptions.add(_apiUpdateSubscriber->onReconnect().listen(
                this, [react = std::move(reactions.onReconnect)](const SystemConnectionStatusData &) { react(); }));
        }
        if (!reactions.topics.isEmpty())
            _apiUpdateSubscriber->addSubscriptions(reactions.topics);
    }
    if (reactions.load)
        reactions.load();
}

void RepoBase::dispose()
{
    if (_disposed)
        return;
    // Set before the teardown, so a second call returns early and a load or write that resumes
    // later finds the repository disposed and publishes nothing.
    _disposed = true;
    subscriptions.dispose();
    disposeRepo();
    if (_apiUpdateSubscriber)
        _apiUpdateSubscriber->dispose();
}

QString RepoBase::_systemError()
{
    return LocalizationInitializer::instance().appStrings().systemError();
}
