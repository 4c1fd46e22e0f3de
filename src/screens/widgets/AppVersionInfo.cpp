/*
 * Asks the platform once for the package version and announces the outcome with a single changed
 * signal. Loading also ends when there is no factory or source, leaving neither a version nor an
 * error.
 */
#include "screens/widgets/AppVersionInfo.h"

#include "core/ServiceLocator.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/PackageInfoSource.h"

#include <QPointer>

AppVersionInfo::AppVersionInfo(QObject *parent) : QObject(parent)
{
    _load();
}

QCoro::Task<void> AppVersionInfo::_load()
{
    QPointer<AppVersionInfo> self(this);
    // Screens may be shown before start-up has registered the factory: then
    // nothing arrives.
    const auto factory = ServiceLocator::tryGet<HardwareServiceFactory>();
    const std::shared_ptr<PackageInfoSource> source = factory ? factory->packageInfo() : nullptr;
    if (source) {
        const Outcome<QString> answer = co_await source->version();
        // The object may have been destroyed during the wait; its members must not be touched
        // then.
        if (!self)
            co_return;
        if (answer.ok()) {
            _hasVersion = true;
            _version = answer.value();
        } else {
            _error = answer.error().value_or(QString()).trimmed();
        }
    }
    _isLoading = false;
    emit changed();
}
