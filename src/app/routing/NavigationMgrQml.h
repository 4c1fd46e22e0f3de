#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppRouter;

// NavigationMgr as QML sees it: the singleton "NavigationMgr" of the Korimba
// module. Calls go to the registered NavigationMgr; QML does not wait for
// pushes to complete.
class NavigationMgrQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(NavigationMgr)
    QML_SINGLETON
    Q_MOC_INCLUDE("app/routing/AppRouter.h")
    Q_PROPERTY(AppRouter *router READ router CONSTANT)
public:
    explicit NavigationMgrQml(QObject *parent = nullptr);

    AppRouter *router() const;

    Q_INVOKABLE void goToPath(const QString &path, bool push = false);
    Q_INVOKABLE bool goBack(bool goHomeOnFailure = true);
    Q_INVOKABLE void goToLogin(const QString &reason = QString());
    Q_INVOKABLE void goToHome();
    Q_INVOKABLE void goToHostnameConfig();
    Q_INVOKABLE void goToUserProfile(bool isConfig);
    Q_INVOKABLE void goToSystemStatus();
    Q_INVOKABLE void goToMyTopology();
    Q_INVOKABLE void goToMyFacility(const QString &facilityId);
    Q_INVOKABLE void goToMyUnit(const QString &unitId);
    Q_INVOKABLE void goToRoomDetails(const QString &roomId, const QString &roomName, bool push = false);
    Q_INVOKABLE void goToUnitDetails(const QString &unitId, const QString &unitName);
    Q_INVOKABLE void goToFacilityDetails(const QString &facilityId, const QString &facilityName);
    Q_INVOKABLE void goToEnterpriseDetails(const QString &enterpriseId, const QString &enterpriseName);
    // `type` is the member name of the notification type ("labreport").
    Q_INVOKABLE void goToNotificationDetails(const QString &notificationId, const QString &type);
    Q_INVOKABLE void goToCreatePublicAnnouncement(const QString &locationId);
    Q_INVOKABLE void goToCreateCodeAlert();
    Q_INVOKABLE void goToTopologyNotificationSettings(const QString &locationId, const QString &locationName);
    Q_INVOKABLE void goToNotificationProfileDetails(const QString &profileId);
    // `windowWidth`: the width of the caller's window.
    Q_INVOKABLE void goToNotificationProfileCategorySettings(qreal windowWidth, const QString &profileId,
                                                             const QString &categoryId);
    Q_INVOKABLE void goToCustomCategorySettings(const QString &categoryId);
    Q_INVOKABLE void goToSoundDetails(qint64 soundId);
};
