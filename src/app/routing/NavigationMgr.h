#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class AppRouter;
struct MyNotificationDto;
class QObject;
class RouteTable;

// The one way screens, view models and managers change screens. It turns a
// request into a location of the route table and applies the go-or-push
// rule. Operations that push complete when the pushed page leaves; the rest
// complete at once.
class NavigationMgr
{
public:
    NavigationMgr(std::shared_ptr<RouteTable> routeTable, bool isMainInstance);
    ~NavigationMgr();

    // The registered instance, read from the service locator once.
    static NavigationMgr &instance();

    // The router, built on first use.
    AppRouter &router() const;
    bool isMainInstance() const { return _isMainInstance; }

    // Nothing when the target's path equals the current path; a push when asked
    // and the current path does not lie at or below the target (compared by
    // segment); otherwise the current location is replaced.
    QCoro::Task<> goTo(QUrl uri, bool push);
    // Only internal absolute paths ("/..." with an optional query) are
    // followed; anything else is logged and ignored.
    QCoro::Task<> goToPath(QString path, bool push = false);
    // Pops the top-most dialog or page; else goes home (true) or, without
    // goHomeOnFailure, changes nothing (false).
    bool goBack(bool goHomeOnFailure = true);
    // goBack, only while the top-most entry is the page of this view model:
    // a late answer for a page that another now covers must not close that
    // other. False when it is not on top.
    bool goBackFrom(const QObject *viewModel, bool goHomeOnFailure = true);

    QCoro::Task<> goToLogin(std::optional<QString> reason = std::nullopt);
    QCoro::Task<> goToHome();
    QCoro::Task<> goToHostnameConfig();
    QCoro::Task<> goToUserProfile(bool isConfig);
    QCoro::Task<> goToSystemStatus();
    QCoro::Task<> goToMyTopology();
    QCoro::Task<> goToMyFacility(QString facilityId);
    QCoro::Task<> goToMyUnit(QString unitId);
    QCoro::Task<> goToRoomDetails(QString roomId, QString roomName, bool push = false);
    QCoro::Task<> goToUnitDetails(QString unitId, QString unitName);
    QCoro::Task<> goToFacilityDetails(QString facilityId, QString facilityName);
    QCoro::Task<> goToEnterpriseDetails(QString enterpriseId, QString enterpriseName);
    QCoro::Task<> goToNotificationDetails(QString notificationId, NotificationType type);
    QCoro::Task<> goToFullscreenNotifications(MyNotificationDto notification);
    QCoro::Task<> goToCreatePublicAnnouncement(QString locationId);
    QCoro::Task<> goToCreateCodeAlert();
    QCoro::Task<> goToTopologyNotificationSettings(QString locationId, QString locationName);
    QCoro::Task<> goToNotificationProfileDetails(QString profileId);
    // A dialog on windows wider than 600 (not waited for), else a push.
    QCoro::Task<> goToNotificationProfileCategorySettings(qreal windowWidth, QString profileId, QString categoryId);
    QCoro::Task<> goToCustomCategorySettings(QString categoryId);
    QCoro::Task<> goToSoundDetails(qint64 soundId);

private:
    static QCoro::Task<> _done();
    std::shared_ptr<RouteTable> _routeTable;
    const bool _isMainInstance;
};
