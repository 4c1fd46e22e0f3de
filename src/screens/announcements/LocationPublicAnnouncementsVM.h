#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/DataState.h"
#include "core/PropertyNotifier.h"
#include "core/SubscriptionGroup.h"
#include "repositories/PublicAnnouncementItemModel.h"
#include "screens/announcements/PublicAnnouncementListModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QList>
#include <memory>

class SpecificLocationPublicAnnouncementsRepo;

// A location's public announcements, newest first, live for as long as the
// view model holds the location's repository. Made by the screen that shows
// the tab (with the location id set at creation) or by C++ with the id.
class LocationPublicAnnouncementsVM : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString locationId READ locationId WRITE setLocationId NOTIFY locationIdChanged)
    Q_PROPERTY(QmlDataState state READ qmlState NOTIFY stateChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY stateChanged)
    Q_PROPERTY(PublicAnnouncementListModel *items READ items CONSTANT)
public:
    using Items = QList<PublicAnnouncementItemModel>;

    // For QML: starts once the location id is set and the object is complete.
    explicit LocationPublicAnnouncementsVM(QObject *parent = nullptr);
    // Starts at once.
    explicit LocationPublicAnnouncementsVM(QString locationId, QObject *parent = nullptr);
    ~LocationPublicAnnouncementsVM() override;

    PropertyNotifier<DataState<Items>> listState{this, &LocationPublicAnnouncementsVM::stateChanged,
                                                 DataState<Items>::loading()};

    const QString &locationId() const { return _locationId; }
    void setLocationId(const QString &locationId);
    QmlDataState qmlState() const { return QmlDataState::from(listState.value()); }
    bool isEmpty() const { return listState.value().hasData() && listState.value().data()->isEmpty(); }
    PublicAnnouncementListModel *items() { return &_items; }

    // Progress, then the repository loads again.
    Q_INVOKABLE void refresh();
    // The form for a new announcement of this location.
    Q_INVOKABLE void createNew();

    // Gives the repository back; also done on destruction.
    void dispose();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void locationIdChanged();
    void stateChanged();

private:
    void _start();
    void _onPublicAnnouncements(const DataState<std::vector<PublicAnnouncementItemDto>> &state);

    QString _locationId;
    bool _completed = false;
    bool _disposed = false;
    std::shared_ptr<SpecificLocationPublicAnnouncementsRepo> _repo;
    SubscriptionGroup _subscriptions;
    PublicAnnouncementListModel _items;
};
