/*
 * Follows the announcements of one location and offers them as a sorted list and a load state.
 * Setting the id and completing the QML object both lead to _start, which acquires the repository
 * and listens to its state once everything needed is there. Each state with data replaces the rows
 * and listState, and an error replaces listState alone. dispose ends the subscription and releases
 * the repository, after which the object cannot start again.
 */
#include "screens/announcements/LocationPublicAnnouncementsVM.h"

#include "app/routing/NavigationMgr.h"
#include "repositories/SpecificLocationPublicAnnouncementsRepo.h"

#include <algorithm>

LocationPublicAnnouncementsVM::LocationPublicAnnouncementsVM(QObject *parent) : QObject(parent) {}

LocationPublicAnnouncementsVM::LocationPublicAnnouncementsVM(QString locationId, QObject *parent)
    : QObject(parent), _locationId(std::move(locationId)), _completed(true)
{
    _start();
}

LocationPublicAnnouncementsVM::~LocationPublicAnnouncementsVM()
{
    dispose();
}

void LocationPublicAnnouncementsVM::setLocationId(const QString &locationId)
{
    // The repository is the location's: the id is fixed once started.
    if (_repo || locationId == _locationId)
        return;
    _locationId = locationId;
    emit locationIdChanged();
    _start();
}

void LocationPublicAnnouncementsVM::componentComplete()
{
    _completed = true;
    _start();
}

void LocationPublicAnnouncementsVM::_start()
{
    // The id and the completion may come in either order; the call that finds both present starts,
    // and later ones stop at _repo.
    if (_disposed || _repo || !_completed || _locationId.isEmpty())
        return;
    _repo = SpecificLocationPublicAnnouncementsRepo::acquire(_locationId);
    _subscriptions.add(_repo->announcementsState.stream().listen(
        this, [this](const DataState<std::vector<PublicAnnouncementItemDto>> &state) { _onPublicAnnouncements(state); }));
}

void LocationPublicAnnouncementsVM::_onPublicAnnouncements(const DataState<std::vector<PublicAnnouncementItemDto>> &state)
{
    if (_disposed)
        return;
    if (state.hasData()) {
        Items items;
        items.reserve(qsizetype(state.data()->size()));
        for (const PublicAnnouncementItemDto &dto : *state.data())
            items.append(PublicAnnouncementItemModel::fromDto(dto));
        // Newest first.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto &a, const auto &b) { return a.compareTo(b) > 0; });
        // The rows are set first because the next step moves the list away, and so that
        // stateChanged finds them already updated.
        _items.setItems(items);
        listState.setValue(DataState<Items>::withData(std::move(items)));
    } else if (state.hasError()) {
        listState.setValue(DataState<Items>::withError(state.error(), state.statusCode()));
    }
    // Loading: the screen keeps what it shows.
}

void LocationPublicAnnouncementsVM::refresh()
{
    if (_disposed || !_repo)
        return;
    // Set before the repository is asked, so that its answer replaces the progress and not the
    // reverse.
    listState.setValue(DataState<Items>::loading());
    _repo->refresh();
}

void LocationPublicAnnouncementsVM::createNew()
{
    if (!_locationId.isEmpty())
        NavigationMgr::instance().goToCreatePublicAnnouncement(_locationId);
}

void LocationPublicAnnouncementsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _subscriptions.dispose();
    // The member is emptied before release runs, so the repository is given back once.
    if (_repo)
        std::exchange(_repo, nullptr)->release();
    listState.dispose();
}
