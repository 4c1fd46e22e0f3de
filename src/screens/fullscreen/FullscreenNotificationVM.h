#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "api/wire/NotificationRecords.h"
#include "core/DataState.h"
#include "core/PropertyNotifier.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "screens/fullscreen/FullscreenNotificationItemModel.h"
#include "screens/fullscreen/FullscreenPagesModel.h"
#include "screens/widgets/QmlDataState.h"

#include <QList>
#include <memory>
#include <optional>

class UserNotificationsRepo;

// The full-screen view: one page per notification awaiting the user's
// response, the most urgent first. The page shown follows its notification
// while the list changes; the view closes once when none is left.
class FullscreenNotificationVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the full-screen view's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY pagesChanged)
    Q_PROPERTY(FullscreenPagesModel *items READ items CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString currentId READ currentIdText NOTIFY currentIndexChanged)
public:
    using Pages = QList<FullscreenNotificationItemModel>;

    explicit FullscreenNotificationVM(QObject *parent = nullptr);
    ~FullscreenNotificationVM() override;

    // Loading, the repository's error, or the pages in order; pagesChanged
    // follows once the page model and the current page have followed.
    MyValueNotifier<DataState<Pages>> pages{DataState<Pages>::loading()};
    PropertyNotifier<int> currentIndexValue{this, &FullscreenNotificationVM::currentIndexChanged, 0};

    QmlDataState dataState() const { return QmlDataState::from(pages.value()); }
    FullscreenPagesModel *items() { return &_model; }
    int pageCount() const { return int(_model.count()); }
    int currentIndex() const { return currentIndexValue.value(); }
    const std::optional<QString> &currentId() const { return _currentId; }
    QString currentIdText() const { return _currentId.value_or(QString()); }

    Q_INVOKABLE void refresh();
    // The carousel moved to `index`; by the user's hand or by itself.
    Q_INVOKABLE void onPageChanged(int index, bool byUser);
    // The back arrow: the page shown counts as viewed.
    Q_INVOKABLE void onBack();
    // Goes back when no notification is left and the view is the current
    // route (else once it is again), once in the view's life.
    Q_INVOKABLE void closeIfEmpty();
    void dispose();

signals:
    void pagesChanged();
    void currentIndexChanged();

private:
    void _onNotifications();
    void _onHandedOver(const MyNotificationDto &notification);
    void _forgetHandedOver(const QString &id);
    void _showPages(const Pages &pages);
    static void _markViewed(const QString &id);

    FullscreenPagesModel _model;
    std::shared_ptr<UserNotificationsRepo> _repo;
    quint64 _listener = 0;
    // The alerts handed to the view while the user's list is not held, shown
    // by what they carry until the list loads and takes them in.
    QList<ActiveNotificationItemModel> _handedOver;
    quint64 _handOverListener = 0;
    SubscriptionGroup _subscriptions;
    std::optional<QString> _currentId;
    bool _closed = false;
    bool _started = false;
    bool _applyingPages = false;
    QMetaObject::Connection _watchingLocation;
};
