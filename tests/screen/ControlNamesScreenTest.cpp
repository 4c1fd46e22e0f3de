#include "SandboxServer.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "core/AppStrings.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QLocale>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testsupport::ScreenTester;
using testsupport::waitFor;

namespace {

// The item's Accessible attached object, when QML gave it one (an attached
// object is a child of its item).
QObject *accessibleOf(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

// The name a screen reader is given: the Accessible name, else (as the
// controls do once a screen reader is on) a button's text. A field's
// placeholder is not a name, nor is a drop-down's shown entry: "Dark" does
// not say what it sets.
QString accessibleName(QQuickItem *item)
{
    QObject *attached = accessibleOf(item);
    const QString name = attached ? attached->property("name").toString() : QString();
    if (!name.trimmed().isEmpty())
        return name;
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString();
    return {};
}

// What a user can press, type into or move: a button, a field, a drop-down,
// a slider; an item Tab reaches; an item with a tap handler; anything that
// tells a screen reader it is a control.
bool interactive(QQuickItem *item)
{
    static const char *const controls[] = {"QQuickAbstractButton", "QQuickComboBox", "QQuickSlider",
                                           "QQuickSpinBox", "QQuickTumbler"};
    for (const char *type : controls) {
        if (item->inherits(type))
            return true;
    }
    if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && !item->property("readOnly").toBool())
        return true;
    if (item->activeFocusOnTab())
        return true;
    // A table puts a tap handler of its own on its content, which moves its
    // current cell: the cells are the controls there.
    QQuickItem *parent = item->parentItem();
    const bool tableContent =
        parent && parent->inherits("QQuickTableView") && parent->property("contentItem").value<QQuickItem *>() == item;
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool() && !tableContent)
            return true;
    }
    QObject *attached = accessibleOf(item);
    switch (attached ? QAccessible::Role(attached->property("role").toInt()) : QAccessible::NoRole) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// The item's objectName, or an unnamed item's place below the nearest named one.
QString nameOf(QQuickItem *item)
{
    QString path = item->objectName();
    for (QQuickItem *at = item->parentItem(); path.isEmpty() && at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            path = at->objectName() + QStringLiteral("/");
    }
    return path;
}

// Every visible interactive item under `item` that a screen reader would
// announce without a name, as "objectName (type)".
void collectNameless(QQuickItem *item, QStringList &out)
{
    if (!item->isVisible() || item->opacity() <= 0 || item->width() <= 0 || item->height() <= 0)
        return;
    QObject *attached = accessibleOf(item);
    if (attached && attached->property("ignored").toBool())
        return;
    if (interactive(item) && accessibleName(item).trimmed().isEmpty())
        out << QStringLiteral("%1 (%2)").arg(nameOf(item), QString::fromLatin1(item->metaObject()->className()));
    for (QQuickItem *child : item->childItems())
        collectNameless(child, out);
}

struct RouteCase
{
    const char *path;
    // An item of the page, shown once it is in place.
    const char *page;
};

// One case for each route a signed-in user reaches, with the sandbox's demo data.
const RouteCase signedInRoutes[] = {
    {"/home", "HomeDashboardView"},
    {"/notifications", "ActiveNotificationsView"},
    {"/userprofile", "logoutButton"},
    {"/systemstatus", "SystemStatusView"},
    {"/codealert", "backButton"},
    {"/mytopology", "topologyTitle"},
    {"/myunit/unit-3w", "backButton"},
    {"/home/facility/fac-1?facilityName=Riverside", "backButton"},
    {"/home/enterprise/ent-1?enterpriseName=Health", "backButton"},
    {"/home/unit/unit-3w", "backButton"},
    {"/home/room/room-301?roomName=Room%20301", "backButton"},
    {"/room/room-301?roomName=Room%20301", "backButton"},
    {"/create-announcement/unit-3w", "titleField"},
    {"/notifications/demo-text_4?type=simpletext", "NotificationDetailsView"},
    {"/notifications/demo-lab_4?type=labreport", "NotificationDetailsView"},
    {"/notifications/demo-alarm_4", "NotificationDetailsView"},
    {"/fullscreen", "fullscreenBack"},
    {"/no/such/page", "goHomeButton"},
    {"/config/profile", "ConfigNavigationShell"},
    {"/config/globalnotification", "ConfigNavigationShell"},
    {"/config/usermanagement", "ConfigNavigationShell"},
    {"/config/notificationsettings", "ConfigNavigationShell"},
    {"/config/notificationsettings/location/unit-3w?locationName=Ward", "LocationNotificationSettingsView"},
    {"/config/notificationprofiles", "ConfigNavigationShell"},
    {"/config/notificationprofiles/profile-night", "backButton"},
    {"/config/notificationprofiles/profile-default/categories/14", "NotificationAlertSettingsView"},
    {"/config/notificationcategories", "ConfigNavigationShell"},
    {"/config/customcategory", "backButton"},
    {"/config/sounds", "ConfigNavigationShell"},
    {"/config/sounds/2", "ConfigNavigationShell"},
    {"/config/reports", "ConfigNavigationShell"},
};

// The walk of the routes in one language.
class ControlNames : public ::testing::TestWithParam<QLocale::Language>
{
protected:
    void SetUp() override { strings.emplace(AppStrings::lookupAppStrings(QLocale(GetParam())).value()); }

    // Shows `path` and lists the nameless controls on it, after the page's data
    // had time to arrive.
    QStringList namelessAt(ScreenTester &screen, const RouteCase &route)
    {
        NavigationMgr::instance().goToPath(QString::fromLatin1(route.path));
        const QString page = QString::fromLatin1(route.page);
        if (!waitFor([&] { return ScreenTester::findVisible(screen.window()->contentItem(), page) != nullptr; }))
            return {QStringLiteral("page not shown: ") + page};
        QTest::qWait(400);
        QStringList nameless;
        collectNameless(screen.window()->contentItem(), nameless);
        nameless.removeDuplicates();
        return nameless;
    }

    std::optional<testsupport::ScopedAppStrings> strings;
};

TEST_P(ControlNames, EveryControlOfTheSignedOutScreensHasAName)
{
    testsupport::ScopedNavigation navigation(false);
    ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    for (const RouteCase &route : {RouteCase{"/login", "loginButton"}, RouteCase{"/setup", "hostnameField"}}) {
        EXPECT_EQ(namelessAt(screen, route), QStringList()) << route.path;
    }
}

TEST_P(ControlNames, EveryControlOfEveryRouteHasAName)
{
    SandboxOptions options;
    options.httpPort = 0;
    options.brokerPort = 0;
    SandboxServer sandbox(options);
    ASSERT_TRUE(sandbox.start()) << sandbox.errorString().toStdString();
    testsupport::AppTestEnvironment env;
    ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(sandbox.baseUrl(), sandbox.hostName(), sandbox.brokerUrl())));
    ASSERT_TRUE(env.start().ok());
    const auto signedIn = testsupport::awaitTask(
        AuthenticationMgr::instance().authenticate(sandbox.options().username, sandbox.options().password));
    ASSERT_TRUE(signedIn && signedIn->success);
    sandbox.sendDemoNotification();

    ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    for (const RouteCase &route : signedInRoutes)
        EXPECT_EQ(namelessAt(screen, route), QStringList()) << route.path;
    screen.unload();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ControlNames, ::testing::Values(QLocale::English, QLocale::Spanish),
                         [](const auto &info) { return info.param == QLocale::English ? "English" : "Spanish"; });

} // namespace
