/*
 * Joins two repository states, the location's settings and the list of all profiles, into one list
 * of the profiles implemented at the location. A change of either runs _processCombinedResult,
 * which passes on the state that lacks data or rebuilds the list; _syncCards then brings the card
 * view models and the QML rows in line. Adding, making default and removing go through the
 * settings repository and leave the list alone: it changes when that repository's state does. Both
 * repositories are acquired in the constructor and released once in dispose.
 */
#include "screens/locationnotificationsettings/LocationNotificationSettingsVM.h"

#include "api/wire/WireJsonObject.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/NullableStringExtensions.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "repositories/LocationNotificationSettingsRepo.h"
#include "screens/locationnotificationsettings/NotificationProfileSearchVM.h"
#include "screens/widgets/LoadingAlertDialogVM.h"

#include <QSet>
#include <exception>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// The removal of the dialog's confirm button; the screen may have gone by then.
QCoro::Task<NetworkResponse<void>> removeThrough(QPointer<LocationNotificationSettingsVM> vm, QString profileId)
{
    // Without a view model nothing is sent and the dialog gets an unsuccessful response with
    // status 0. Once removeProfile has returned its task, vm is not used again, so the screen may
    // close during the wait.
    if (!vm)
        co_return NetworkResponse<void>(false, 0);
    auto task = vm->removeProfile(std::move(profileId));
    co_return co_await std::move(task);
}

} // namespace

QHash<int, QByteArray> LocationProfileImplementationListModel::roleNames() const
{
    return {{profileIdRole, "profileId"}, {profileNameRole, "profileName"}, {isDefaultRole, "isDefault"}};
}

QVariant LocationProfileImplementationListModel::itemData(const LocationProfileImplementationItemModel &item,
                                                          int role) const
{
    switch (role) {
    case profileIdRole:
        return item.profileId;
    case profileNameRole:
        return item.profileName;
    case isDefaultRole:
        return item.isDefault;
    default:
        return {};
    }
}

// Members are initialized in the order the class declares them, so acquire reads the locationId
// member after it is set. The parameter locationId_ has been moved from by then and must not be
// used.
LocationNotificationSettingsVM::LocationNotificationSettingsVM(QString locationId_,
                                                               std::optional<QString> locationName_,
                                                               QObject *parent)
    : QObject(parent),
      locationId(std::move(locationId_)),
      locationName(std::move(locationName_)),
      _topologySettingsRepo(LocationNotificationSettingsRepo::acquire(locationId)),
      _allProfilesRepo(AllNotificationProfilesRepo::acquire())
{
    profileList.notifier().addListener(this, [this] { emit listStateChanged(); });
    subscriptions.add(_topologySettingsRepo->settingsState.stream().listen(
        this, [this](const auto &) { _processCombinedResult(); }));
    subscriptions.add(
        _allProfilesRepo->profilesState.stream().listen(this, [this](const auto &) { _processCombinedResult(); }));
}

LocationNotificationSettingsVM::~LocationNotificationSettingsVM()
{
    dispose();
}

QString LocationNotificationSettingsVM::title() const
{
    // A missing, empty or blank name gives the general title, which also guards the dereference of
    // the optional below.
    if (NullableStringExtensions::isNullOrWhitespace(locationName))
        return strings().locationNotificationSettings();
    return strings().locationNotificationSettingsOf(*locationName);
}

LocationProfileImplementationItemVM *LocationNotificationSettingsVM::cardFor(const QString &profileId) const
{
    return _cards.value(profileId, nullptr);
}

// Runs on a change of either repository and needs data from both. Settings are tested first, so if
// they failed while the profiles still load, the list shows the failure. While one lacks data only
// the list state changes; the cards and the rows of _model stay as they were.
void LocationNotificationSettingsVM::_processCombinedResult()
{
    if (_disposed)
        return;
    const auto &settings = _topologySettingsRepo->settingsState.value();
    const auto &profiles = _allProfilesRepo->profilesState.value();
    if (!settings.hasData()) {
        profileList.setNonDataState(settings);
        return;
    }
    if (!profiles.hasData()) {
        profileList.setNonDataState(profiles);
        return;
    }
    // An exception while building ends up as an error state of the list, with its text, instead of
    // escaping into the stream that called the listener.
    try {
        _buildList();
    } catch (const std::exception &error) {
        Logger::instance().logError(QString::fromUtf8(error.what()),
                                    QStringLiteral("Unable to build the profiles of location {locationId}"),
                                    {locationId});
        profileList.setError(strings().unableToLoadLocationProfileSettings() + QStringLiteral(": ")
                             + QString::fromUtf8(error.what()));
    }
}

// The caller has checked that both states hold data; the dereferences here rely on it.
void LocationNotificationSettingsVM::_buildList()
{
    const LocationNotificationSettingDto &settings = *_topologySettingsRepo->settingsState.value().data();
    // The settings name profiles only by id, so the names come from the list of all profiles. With
    // definitions p1 and p2 but only p1 in that list, p2 still gets an item, named by the text for
    // unknown.
    QHash<QString, QString> names;
    for (const auto &profile : *_allProfilesRepo->profilesState.value().data())
        names.insert(text(profile.id), text(profile.name));
    QList<LocationProfileImplementationItemModel> items;
    for (const auto &definition : settings.profileDefinitions) {
        const QString profileId = text(definition.notificationProfileId);
        items.append({.locationId = locationId,
                      .profileId = profileId,
                      .profileName = names.value(profileId, strings().unknown()),
                      .isDefault = settings.defaultProfileId == definition.notificationProfileId,
                      .isNewlyAdded = _lastAddedProfileId == profileId});
    }
    // The mark serves one build: the next one gives the same profile isNewlyAdded false.
    _lastAddedProfileId.reset();
    profileList.set(items);
    _syncCards();
}

// Matches cards to the list by profile id, so a profile that stays keeps its card object and only
// gets new data. Example: with cards A, B, C and a list of A, C, D, the cards A and C are updated,
// D is made and B is retired. New cards are in _cards before the model gets its rows, so a
// delegate made for a new row can find its card through cardFor.
void LocationNotificationSettingsVM::_syncCards()
{
    const QList<LocationProfileImplementationItemModel> items = profileList.visibleItems();
    QSet<QString> listed;
    for (const auto &item : items) {
        listed.insert(item.profileId);
        if (LocationProfileImplementationItemVM *card = _cards.value(item.profileId))
            card->setItem(item);
        else
            _cards.insert(item.profileId, new LocationProfileImplementationItemVM(item, this));
    }
    QList<LocationProfileImplementationItemVM *> gone;
    // erase returns the next valid position, so the iterator is stepped by hand only when the card
    // is kept.
    for (auto it = _cards.begin(); it != _cards.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        gone.append(it.value());
        it = _cards.erase(it);
    }
    // The cards leave the view before their view models go.
    _model.setItems(items);
    for (LocationProfileImplementationItemVM *card : gone) {
        card->dispose();
        // Deletion waits for the event loop, so QML still handling the row's removal does not meet
        // a destroyed object.
        card->deleteLater();
    }
}

void LocationNotificationSettingsVM::refresh()
{
    refreshAll();
}

QCoro::Task<void> LocationNotificationSettingsVM::refreshAll()
{
    const auto settings = _topologySettingsRepo;
    const auto profiles = _allProfilesRepo;
    // Both reloads are started before the first wait, so they run side by side. The local shared
    // pointers keep the repositories alive, and no member is read after a wait, so the view model
    // may go in the meantime.
    auto loadingSettings = settings->refresh();
    auto loadingProfiles = profiles->refresh();
    co_await std::move(loadingSettings);
    co_await std::move(loadingProfiles);
}

QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsVM::addProfile(NotificationProfileSearchItemModel profile)
{
    // The location's own settings tell, not the list shown: that is empty
    // while it loads or after a failed load. Without them nothing is sent:
    // sending an implemented profile again would wipe its role mapping.
    const auto &settings = _topologySettingsRepo->settingsState.value().data();
    if (!settings)
        co_return NetworkResponse<void>(false, 0, strings().unableToLoadLocationProfileSettings());
    const std::string wanted = profile.profileId.toStdString();
    for (const auto &definition : settings->profileDefinitions) {
        if (definition.notificationProfileId == wanted) {
            // A duplicate is reported here and counts as success with status 0; nothing is sent
            // and no profile is marked as newly added.
            SnackBarMessageHelper::instance().showSnackbarMessage(strings().selectedProfileAlreadyIncluded());
            co_return NetworkResponse<void>(true, 0);
        }
    }
    // Set before the request, because the reload that follows the addition rebuilds the list and
    // reads the mark there.
    _lastAddedProfileId = profile.profileId;
    const auto repo = _topologySettingsRepo;
    auto task = repo->addOrUpdateProfile(profile.profileId, WireJsonObject());
    co_return co_await std::move(task);
}

QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsVM::setDefaultProfile(QString profileId)
{
    // The local copy keeps the repository alive until the answer, even if the view model is
    // destroyed first; adding and removing do the same.
    const auto repo = _topologySettingsRepo;
    auto task = repo->setDefaultProfile(std::move(profileId));
    co_return co_await std::move(task);
}

QCoro::Task<NetworkResponse<void>> LocationNotificationSettingsVM::removeProfile(QString profileId)
{
    const auto repo = _topologySettingsRepo;
    auto task = repo->removeProfile(std::move(profileId));
    co_return co_await std::move(task);
}

void LocationNotificationSettingsVM::openProfileSearch()
{
    // No search opens while an addition runs or while the list has no data to add to.
    if (adding.value() || !profileList.state().hasData())
        return;
    QPointer<LocationNotificationSettingsVM> self(this);
    NavigationMgr::instance().router().openDialog(
        NotificationProfileSearchVM::route([self](const NotificationProfileSearchItemModel &profile) {
            if (self)
                self->onProfileSelected(profile);
        }));
}

QCoro::Task<void> LocationNotificationSettingsVM::onProfileSelected(NotificationProfileSearchItemModel profile)
{
    // The guard is repeated because the choice comes later than the opening of the dialog. The
    // flag is set before the first wait, so a second choice finds it true and is dropped.
    if (_disposed || adding.value())
        co_return;
    QPointer<LocationNotificationSettingsVM> self(this);
    adding.setValue(true);
    auto task = addProfile(std::move(profile));
    const NetworkResponse<void> response = co_await std::move(task);
    // After dispose the flag has been disposed too, so it is neither reset nor is the answer
    // shown.
    if (!self || self->_disposed)
        co_return;
    SnackBarMessageHelper::instance().handleNetworkResponse(response);
    self->adding.setValue(false);
}

void LocationNotificationSettingsVM::onDefaultToggled(const QString &profileId)
{
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine and
    // live until it ends, while captures would die with the lambda object at the end of this
    // statement.
    [](QPointer<LocationNotificationSettingsVM> self, QString id) -> QCoro::Task<void> {
        auto task = self->setDefaultProfile(std::move(id));
        const NetworkResponse<void> response = co_await std::move(task);
        if (self && !self->_disposed)
            SnackBarMessageHelper::instance().handleNetworkResponse(response);
    }(QPointer<LocationNotificationSettingsVM>(this), profileId);
}

void LocationNotificationSettingsVM::confirmRemoval(const QString &profileId)
{
    // The name comes from the card, or else from the list; for a profile in neither it stays empty
    // and the question is still asked.
    QString name;
    if (const LocationProfileImplementationItemVM *card = cardFor(profileId))
        name = card->profileName();
    else if (const auto item = profileList.firstWhereOrNull([&](const auto &i) { return i.profileId == profileId; }))
        name = item->profileName;
    QPointer<LocationNotificationSettingsVM> self(this);
    LoadingAlertDialogVM::show({
        .title = strings().removeNotificationProfileQuestion(name),
        .onConfirm = LoadingAlertDialogVM::networkAction([self, profileId] { return removeThrough(self, profileId); }),
        .confirmText = strings().deleteProfileImplementationConfirm(),
        .confirmTextStyle = LoadingAlertDialogVM::ConfirmTextStyle::Error,
    });
}

// Runs once, whether called by the owner or by the destructor. The subscriptions end first, so no
// repository change can rebuild the list while the cards and notifiers are being closed. The two
// releases match the acquires of the constructor, which is why a second run must return early.
void LocationNotificationSettingsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    SubscriptionDisposables::dispose();
    for (LocationProfileImplementationItemVM *card : std::as_const(_cards))
        card->dispose();
    profileList.dispose();
    adding.dispose();
    _topologySettingsRepo->release();
    _allProfilesRepo->release();
}
