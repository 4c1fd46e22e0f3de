#include "pipeline/LocalNotificationMgr.h"

#include "app/HardwareServiceFactory.h"
#include "app/LogMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/LocalNotificationPluginWrapper.h"

const QString LocalNotificationMgr::appName = QStringLiteral("Korimba");
const QString LocalNotificationMgr::activationId = QStringLiteral("8f0d3c2a-6b1e-4d7a-9c55-2e4b7a1f0c93");

LocalNotificationMgr &LocalNotificationMgr::instance()
{
    return ServiceLocator::processWide<LocalNotificationMgr>([] {
        return std::make_shared<LocalNotificationMgr>(HardwareServiceFactory::instance().localNotificationPluginWrapper());
    });
}

LocalNotificationMgr::LocalNotificationMgr(std::shared_ptr<LocalNotificationPluginWrapper> wrapper)
    : _wrapper(std::move(wrapper))
{
}

QString LocalNotificationMgr::appId()
{
    return QStringLiteral("Tessaront.") + appName + QStringLiteral(".Windows.") + QStringLiteral(KORIMBA_VERSION);
}

QCoro::Task<void> LocalNotificationMgr::init()
{
    const bool initialised = co_await _wrapper->initialize(appName, appId(), activationId);
    if (!initialised)
        LogMgr::instance().logError(QStringLiteral("initialization refused"),
                                    QStringLiteral("Failed to initialize local notifications"));
}

QCoro::Task<void> LocalNotificationMgr::cancelAllNotifications()
{
    co_await _wrapper->cancelAll();
}
