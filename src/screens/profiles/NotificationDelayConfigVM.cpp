/*
 * Holds a delay as a flag, a number and a unit while a dialog edits it, and turns it into seconds
 * at the end. Each setter changes one part of a copy and sets the whole state again, which
 * notifies the bound properties. Neither the setters nor close() send anything: dispose(), also
 * run by the destructor, compares the seconds with the opening delay and sends a difference.
 */
#include "screens/profiles/NotificationDelayConfigVM.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RoutePage.h"
#include "core/EscalationDelayValueHelper.h"
#include "core/LocalizationInitializer.h"
#include "repositories/NotificationProfileSettingsRepo.h"

namespace {

NotificationDelayState initialState(int seconds)
{
    // Zero seconds stands for no delay, so the dialog opens switched off, with value 0 and the
    // unit seconds.
    if (seconds == 0)
        return {};
    const auto [value, unit] = EscalationDelayValueHelper::getDelayValueAndUnit(seconds);
    return {true, int(value), unit};
}

} // namespace

// The delay is built from the member args, as the parameter has been moved from by then; this
// relies on args being declared before delay.
NotificationDelayConfigVM::NotificationDelayConfigVM(NotificationDelayConfigArgs args_, QObject *parent)
    : QObject(parent), args(std::move(args_)), delay(initialState(args.delayInSeconds)),
      _profileSettingRepo(NotificationProfileSettingsRepo::acquire(args.profileId))
{
    delay.addListener(this, [this] { emit delayChanged(); });
}

NotificationDelayConfigVM::~NotificationDelayConfigVM()
{
    dispose();
}

QStringList NotificationDelayConfigVM::unitTexts() const
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    return {s.delayUnitSeconds(), s.delayUnitMinutes()};
}

void NotificationDelayConfigVM::setEnableDelay(bool enabled)
{
    // Only the flag changes, so the number and unit are still there when the delay is switched on
    // again.
    NotificationDelayState s = delay.value();
    s.isEnabled = enabled;
    delay.setValue(s);
}

void NotificationDelayConfigVM::setDelayValue(int value)
{
    NotificationDelayState s = delay.value();
    s.value = value;
    delay.setValue(s);
}

void NotificationDelayConfigVM::setDelayUnit(EscalationDelayUnitType unit)
{
    NotificationDelayState s = delay.value();
    s.unit = unit;
    delay.setValue(s);
}

void NotificationDelayConfigVM::setDelayUnitText(const QString &text)
{
    setDelayUnit(text == LocalizationInitializer::instance().appStrings().delayUnitMinutes()
                     ? EscalationDelayUnitType::minutes
                     : EscalationDelayUnitType::seconds);
}

void NotificationDelayConfigVM::close()
{
    NavigationMgr::instance().goBack(false);
}

int NotificationDelayConfigVM::delayInSeconds() const
{
    const NotificationDelayState &s = delay.value();
    if (!s.isEnabled)
        return 0;
    // 5 minutes gives 5 * 60 = 300, the same as 300 seconds, so rewriting a delay in the other
    // unit is no change to send.
    return s.unit == EscalationDelayUnitType::minutes ? s.value * 60 : s.value;
}

void NotificationDelayConfigVM::dispose()
{
    if (_disposed)
        return;
    // Set first, so a second call neither sends the delay again nor releases the repository twice.
    _disposed = true;
    // Read while the notifier still holds the state; it is disposed at the end.
    const int seconds = delayInSeconds();
    if (seconds != args.delayInSeconds)
        _profileSettingRepo->updateNotificationDelayInterval(args.categoryId, args.escalationLevel, seconds);
    _profileSettingRepo->release();
    delay.dispose();
}

RoutePage NotificationDelayConfigDialog::route(NotificationDelayConfigArgs args)
{
    return RoutePage::withViewModel(QStringLiteral("NotificationDelayConfigDialog"),
                                    RoutePage::qml(QStringLiteral("screens/profiles/NotificationDelayConfigDialog.qml")),
                                    std::make_unique<NotificationDelayConfigVM>(std::move(args)));
}

void NotificationDelayConfigDialog::show(NotificationDelayConfigArgs args)
{
    NavigationMgr::instance().router().openDialog(route(std::move(args)));
}
