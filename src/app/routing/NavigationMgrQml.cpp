/*
 * Gives QML a thin way into NavigationMgr: apart from the lookup of a notification type, each call
 * is passed on to the instance that mgr() returns. The navigation calls return tasks that are
 * dropped here; a QCoro task starts running at once and goes on without its handle, so QML gets
 * control back while a pushed page is still open. The strings arrive as references that hold only
 * for the call, but NavigationMgr takes them by value, so a suspended navigation keeps its own
 * copies.
 */
#include "app/routing/NavigationMgrQml.h"

#include "app/logging/LogMgr.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/Logger.h"
#include "core/UriHelper.h"

namespace {

// Looked up on each call instead of in the constructor, so QML may create the singleton before a
// NavigationMgr is registered; the first call needs one.
NavigationMgr &mgr()
{
    return NavigationMgr::instance();
}

} // namespace

NavigationMgrQml::NavigationMgrQml(QObject *parent) : QObject(parent) {}

// Reading this can build the router, since NavigationMgr makes it on first use. The property is
// CONSTANT, so QML expects the same pointer on every read.
AppRouter *NavigationMgrQml::router() const
{
    return &mgr().router();
}

// QML gets no result: a path that NavigationMgr refuses leaves a log entry and the current screen.
void NavigationMgrQml::goToPath(const QString &path, bool push)
{
    mgr().goToPath(path, push);
}

bool NavigationMgrQml::goBack(bool goHomeOnFailure)
{
    return mgr().goBack(goHomeOnFailure);
}

// QML has no std::optional, so an omitted reason and an empty one both become nullopt.
void NavigationMgrQml::goToLogin(const QString &reason)
{
    mgr().goToLogin(reason.isEmpty() ? std::nullopt : std::optional<QString>(reason));
}

void NavigationMgrQml::goToHome()
{
    mgr().goToHome();
}

void NavigationMgrQml::goToHostnameConfig()
{
    mgr().goToHostnameConfig();
}

void NavigationMgrQml::goToUserProfile(bool isConfig)
{
    mgr().goToUserProfile(isConfig);
}

void NavigationMgrQml::goToSystemStatus()
{
    mgr().goToSystemStatus();
}

void NavigationMgrQml::goToMyTopology()
{
    mgr().goToMyTopology();
}

void NavigationMgrQml::goToMyFacility(const QString &facilityId)
{
    mgr().goToMyFacility(facilityId);
}

void NavigationMgrQml::goToMyUnit(const QString &unitId)
{
    mgr().goToMyUnit(unitId);
}

void NavigationMgrQml::goToRoomDetails(const QString &roomId, const QString &roomName, bool push)
{
    mgr().goToRoomDetails(roomId, roomName, push);
}

void NavigationMgrQml::goToUnitDetails(const QString &unitId, const QString &unitName)
{
    mgr().goToUnitDetails(unitId, unitName);
}

void NavigationMgrQml::goToFacilityDetails(const QString &facilityId, const QString &facilityName)
{
    mgr().goToFacilityDetails(facilityId, facilityName);
}

void NavigationMgrQml::goToEnterpriseDetails(const QString &enterpriseId, const QString &enterpriseName)
{
    mgr().goToEnterpriseDetails(enterpriseId, enterpriseName);
}

void NavigationMgrQml::goToNotificationDetails(const QString &notificationId, const QString &type)
{
    // Every member, the unknown kind too: its details open, and the content
    // says it cannot show that kind.
    for (NotificationType t : WireEnum<NotificationType>::values) {
        // The comparison is exact and case-sensitive: "labreport" finds its member, "LabReport"
        // runs through the loop to the fallback below.
        if (QString::fromStdString(WireEnum<NotificationType>::memberName(t)) == type) {
            mgr().goToNotificationDetails(notificationId, t);
            return;
        }
    }
    LogMgr::instance().log(QStringLiteral("NavigationMgr >> Unknown notification type: {type}"), {type},
                           AppLogLevel::warning);
    // A name that is no member still opens the details: the screen learns
    // the kind from the notification itself.
    mgr().goTo(UriHelper::constructPath(QStringLiteral("/notifications/:notificationId"),
                                        {{QStringLiteral("notificationId"), notificationId}},
                                        {{QStringLiteral("unlockDevice"), QStringLiteral("true")},
                                         {QStringLiteral("isUserAction"), QStringLiteral("true")}}),
               true);
}

void NavigationMgrQml::goToCreatePublicAnnouncement(const QString &locationId)
{
    mgr().goToCreatePublicAnnouncement(locationId);
}

void NavigationMgrQml::goToCreateCodeAlert()
{
    mgr().goToCreateCodeAlert();
}

void NavigationMgrQml::goToTopologyNotificationSettings(const QString &locationId, const QString &locationName)
{
    mgr().goToTopologyNotificationSettings(locationId, locationName);
}

void NavigationMgrQml::goToNotificationProfileDetails(const QString &profileId)
{
    mgr().goToNotificationProfileDetails(profileId);
}

// NavigationMgr knows no window, so the caller supplies the width that decides between dialog and
// push: 601 gives a dialog, 600 a push.
void NavigationMgrQml::goToNotificationProfileCategorySettings(qreal windowWidth, const QString &profileId,
                                                               const QString &categoryId)
{
    mgr().goToNotificationProfileCategorySettings(windowWidth, profileId, categoryId);
}

void NavigationMgrQml::goToCustomCategorySettings(const QString &categoryId)
{
    mgr().goToCustomCategorySettings(categoryId);
}

void NavigationMgrQml::goToSoundDetails(qint64 soundId)
{
    mgr().goToSoundDetails(soundId);
}
