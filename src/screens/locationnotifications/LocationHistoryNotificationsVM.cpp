/*
 * Loads a location's notification history on demand and drops answers that are no longer wanted.
 * showHistory or refresh sets the list to loading and starts loadNotifications, which asks the
 * history service, converts the records and puts them, or an error, into listManager. The
 * constructor's listener copies a state with data into the QML model and signals the change. Every
 * load and every change of location raises _latestLoad, so only the newest request may write its
 * answer.
 */
#include "screens/locationnotifications/LocationHistoryNotificationsVM.h"

#include "api/ApiMgr.h"
#include "api/wire/HistoryRecords.h"
#include "core/DateTimeHelper.h"
#include "repositories/RepoBase.h"

#include <QPointer>

LocationHistoryNotificationsVM::LocationHistoryNotificationsVM(QObject *parent) : QObject(parent)
{
    listManager.notifier().addListener(this, [this] {
        const auto &state = listManager.state();
        // The rows are replaced before the signal, so QML reacting to the new state already finds
        // them. A state without data leaves the old rows in the model.
        if (state.hasData())
            _model.setItems(*state.data());
        emit dataStateChanged();
    });
}

LocationHistoryNotificationsVM::LocationHistoryNotificationsVM(const QString &locationId, QObject *parent)
    : LocationHistoryNotificationsVM(parent)
{
    setLocationId(locationId);
}

LocationHistoryNotificationsVM::~LocationHistoryNotificationsVM()
{
    dispose();
}

void LocationHistoryNotificationsVM::setLocationId(const QString &locationId)
{
    if (_disposed || locationId == _locationId)
        return;
    _locationId = locationId;
    // An answer for the old location has nothing to show here.
    ++_latestLoad;
    showHistoryFlag.setValue(false);
    listManager.setLoading();
    emit locationIdChanged();
}

void LocationHistoryNotificationsVM::showHistory()
{
    showHistoryFlag.setValue(true);
    refresh();
}

void LocationHistoryNotificationsVM::refresh()
{
    if (_disposed)
        return;
    listManager.setLoading();
    loadNotifications();
}

QCoro::Task<void> LocationHistoryNotificationsVM::loadNotifications()
{
    QPointer<LocationHistoryNotificationsVM> self(this);
    const quint64 load = ++_latestLoad;
    const QString locationId = _locationId;
    if (locationId.isEmpty())
        co_return;
    auto request = ApiMgr::instance().historyApiClient.getAllNotificationsForLocation(locationId);
    const RestResponse<std::vector<BaseNotificationDataDto>> response = co_await std::move(request);
    // self comes first because the view model may be destroyed during the wait, and then no member
    // may be read. Example: a refresh during load 1 raises _latestLoad to 2, so answer 1 is
    // dropped even if it arrives last.
    if (!self || _disposed || load != _latestLoad)
        co_return;
    if (!response.isSuccessful() || !response.body()) {
        listManager.setError(RepoBase::errorOf(response), response.statusCode());
        co_return;
    }
    QList<HistoryNotificationDataModel> items;
    items.reserve(qsizetype(response.body()->size()));
    for (const BaseNotificationDataDto &record : *response.body()) {
        items.append({.id = QString::fromStdString(record.id),
                      .categoryId = QString::fromStdString(record.categoryId),
                      .type = wireEnumConvert<NotificationType>(record.type),
                      .title = QString::fromStdString(record.title),
                      .time = DateTimeHelper::fromWire(record.time)});
    }
    listManager.set(items);
}

void LocationHistoryNotificationsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    listManager.dispose();
    showHistoryFlag.dispose();
}
