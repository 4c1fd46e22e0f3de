#include "screens/sounds/SoundFileRequest.h"

#include "core/PathProviderMgr.h"

QCoro::Task<std::optional<QString>> SoundFileRequest::_choose(std::weak_ptr<int> alive)
{
    // A dialog left open by an earlier request counts as cancelled.
    answer(QString());
    auto pending = std::make_shared<Completer<std::optional<QString>>>();
    _pending = pending;
    const QString folder = co_await PathProviderMgr::instance().getAppDocumentsPath();
    if (alive.expired())
        co_return std::nullopt;
    // A later request, or the screen going, may have ended this one meanwhile.
    if (_pending == pending)
        _ask(QUrl::fromLocalFile(folder));
    co_return co_await pending->future();
}

void SoundFileRequest::answer(const QString &pathOrUrl)
{
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    if (auto pending = std::exchange(_pending, nullptr))
        pending->complete(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}
