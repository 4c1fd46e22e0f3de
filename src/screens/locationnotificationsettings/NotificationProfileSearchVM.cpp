/*
 * Feeds a searchable list of notification profiles and reports the one picked. Repository states
 * go into profileList, which applies the name filter, and its listener copies the visible items
 * into the model that QML shows. A pick is an index into that filtered model. Picking closes the
 * dialog first and calls the callback afterwards, so whatever the callback needs is copied
 * beforehand.
 */
#include "screens/locationnotificationsettings/NotificationProfileSearchVM.h"

#include "app/routing/NavigationMgr.h"
#include "repositories/AllNotificationProfilesRepo.h"

QHash<int, QByteArray> NotificationProfileSearchListModel::roleNames() const
{
    return {{profileIdRole, "profileId"}, {profileNameRole, "profileName"}};
}

QVariant NotificationProfileSearchListModel::itemData(const NotificationProfileSearchItemModel &item, int role) const
{
    switch (role) {
    case profileIdRole:
        return item.profileId;
    case profileNameRole:
        return item.profileName;
    default:
        return {};
    }
}

// The page receives the view model through a unique_ptr, so its lifetime is no longer managed
// here.
RoutePage NotificationProfileSearchVM::route(OnSelected onSelected)
{
    return RoutePage::withViewModel(
        QStringLiteral("NotificationProfileSearchDialog"),
        RoutePage::qml(QStringLiteral("screens/locationnotificationsettings/NotificationProfileSearchDialog.qml")),
        std::make_unique<NotificationProfileSearchVM>(std::move(onSelected)));
}

NotificationProfileSearchVM::NotificationProfileSearchVM(OnSelected onSelected, QObject *parent)
    : QObject(parent), _onSelected(std::move(onSelected)), _allProfilesRepo(AllNotificationProfilesRepo::acquire())
{
    profileList.notifier().addListener(this, [this] {
        _model.setItems(profileList.visibleItems());
        emit listStateChanged();
    });
    // An error goes to the list as its state. A loading state is skipped, which leaves the present
    // list standing, and a finished state without data gives an empty list.
    subscriptions.add(_allProfilesRepo->profilesState.stream().listen(
        this, [this](const DataState<AllNotificationProfilesRepo::Profiles> &state) {
            if (state.hasError()) {
                profileList.setErrorState(state);
                return;
            }
            if (state.isLoading())
                return;
            QList<NotificationProfileSearchItemModel> items;
            if (state.data()) {
                for (const auto &profile : *state.data())
                    items.append({QString::fromStdString(profile.id), QString::fromStdString(profile.name)});
            }
            profileList.set(items);
        }));
}

NotificationProfileSearchVM::~NotificationProfileSearchVM()
{
    dispose();
}

void NotificationProfileSearchVM::filter(const QString &text)
{
    const QString wanted = text.toLower();
    if (wanted.isEmpty()) {
        profileList.setFilter({});
        return;
    }
    // The lowered text is captured by value because the filter outlives this call. "war" finds
    // "Ward 3" and also "Steward".
    profileList.setFilter([wanted](const NotificationProfileSearchItemModel &item) {
        return item.profileName.toLower().contains(wanted);
    });
}

void NotificationProfileSearchVM::select(int row)
{
    if (_disposed || row < 0 || row >= _model.items().size())
        return;
    // Both are copies, since the model and the members may be gone once the dialog has closed.
    const NotificationProfileSearchItemModel profile = _model.at(row);
    const OnSelected onSelected = _onSelected;
    // Closing the dialog disposes this view model.
    NavigationMgr::instance().goBack();
    // Calling an empty std::function would throw.
    if (onSelected)
        onSelected(profile);
}

// The flag keeps the repository from being released twice, as the destructor calls this as well.
// It also makes select() ignore later clicks.
void NotificationProfileSearchVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    SubscriptionDisposables::dispose();
    profileList.dispose();
    _allProfilesRepo->release();
}
