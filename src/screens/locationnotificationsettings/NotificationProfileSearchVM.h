#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/routing/RoutePage.h"
#include "core/StatefulListManager.h"
#include "core/SubscriptionDisposables.h"
#include "screens/common/KeyedListModel.h"
#include "screens/locationnotificationsettings/LocationProfileImplementationItemModel.h"
#include "screens/widgets/QmlDataState.h"

#include <functional>
#include <memory>

class AllNotificationProfilesRepo;

class NotificationProfileSearchListModel : public KeyedListModel<NotificationProfileSearchItemModel>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")
public:
    enum Role { profileIdRole = Qt::UserRole + 1, profileNameRole };
    using KeyedListModel::KeyedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QString itemKey(const NotificationProfileSearchItemModel &item) const override { return item.profileId; }
    QVariant itemData(const NotificationProfileSearchItemModel &item, int role) const override;
};

// The profile search dialog: every notification profile, those the location
// already implements included, filtered by a part of the name.
class NotificationProfileSearchVM : public QObject, public SubscriptionDisposables
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profile search dialog's route")
    Q_PROPERTY(QmlDataState listState READ listState NOTIFY listStateChanged)
    Q_PROPERTY(NotificationProfileSearchListModel *profiles READ profiles CONSTANT)
public:
    using OnSelected = std::function<void(const NotificationProfileSearchItemModel &)>;

    // The dialog's page; `onSelected` runs after the dialog has closed.
    static RoutePage route(OnSelected onSelected);

    explicit NotificationProfileSearchVM(OnSelected onSelected, QObject *parent = nullptr);
    ~NotificationProfileSearchVM() override;

    StatefulListManager<NotificationProfileSearchItemModel> profileList;

    QmlDataState listState() const { return QmlDataState::from(profileList.state()); }
    NotificationProfileSearchListModel *profiles() { return &_model; }

    // Names that contain the text, case ignored; an empty text shows all.
    Q_INVOKABLE void filter(const QString &text);
    // Closes the dialog, then hands over the profile of the row.
    Q_INVOKABLE void select(int row);

    void dispose() override;

signals:
    void listStateChanged();

private:
    OnSelected _onSelected;
    std::shared_ptr<AllNotificationProfilesRepo> _allProfilesRepo;
    NotificationProfileSearchListModel _model;
    bool _disposed = false;
};
