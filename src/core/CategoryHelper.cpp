/*
 * Turns notification category ids and enum members into built-in types and display text. Id
 * lookups go through a table built once from the enum's wire values, and the resulting type then
 * selects a string in a switch. Text is fetched from LocalizationInitializer on every call and is
 * not cached here. An id that matches nothing becomes swaggerGeneratedUnknown, which is the path
 * by which a caller's fallback name gets used.
 */
#include "core/CategoryHelper.h"

#include "core/LocalizationInitializer.h"

#include <QHash>

NotificationCategoryType CategoryHelper::getCategoryType(const QString &categoryId)
{
    // Keyed by the decimal text of each member's value; swaggerGeneratedUnknown has none.
    static const QHash<QString, NotificationCategoryType> categoryMap = [] {
        // Runs once, on the first call; C++ makes this initialization thread-safe, and afterwards
        // the table is only read.
        QHash<QString, NotificationCategoryType> map;
        // Building from WireEnum means a member added there with a wire value is recognised
        // without an edit here. Should two members share a wire value, the later one wins, since
        // insert replaces.
        for (const auto member : WireEnum<NotificationCategoryType>::values)
            if (const auto value = WireEnum<NotificationCategoryType>::wireValue(member))
                map.insert(QString::number(*value), member);
        return map;
    }();
    // The match is on text, not on number: "14" finds nurse call, but "014" or " 14" misses and
    // yields swaggerGeneratedUnknown.
    return categoryMap.value(categoryId, NotificationCategoryType::swaggerGeneratedUnknown);
}

QString CategoryHelper::getCategoryName(const QString &categoryId, const std::optional<QString> &fallbackName)
{
    // For a known id the fallback is ignored: "14" gives the nurse call name even when a fallback
    // is passed.
    return getCategoryNameByType(getCategoryType(categoryId), fallbackName);
}

QString CategoryHelper::getCategoryNameByType(NotificationCategoryType type, const std::optional<QString> &fallbackName)
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    // There is no default case, so compilers that check enum switches can warn when a new member
    // lacks a name.
    switch (type) {
    // Only the presence of the fallback is tested, so an empty string that was passed is returned
    // as the name.
    case NotificationCategoryType::swaggerGeneratedUnknown: return fallbackName ? *fallbackName : s.categoryUnknown();
    case NotificationCategoryType::allnotifications: return s.categoryAllNotifications();
    case NotificationCategoryType::systemstatus: return s.categorySystemStatus();
    case NotificationCategoryType::databasedown: return s.categoryDatabaseDown();
    case NotificationCategoryType::natsserverdown: return s.categoryNatsServerDown();
    case NotificationCategoryType::consumerendpointdown: return s.categoryConsumerEndpointDown();
    case NotificationCategoryType::unifiedconsumerdown: return s.categoryUnifiedConsumerDown();
    case NotificationCategoryType::toomanyerrors: return s.categoryTooManyErrors();
    case NotificationCategoryType::toomanywarnings: return s.categoryTooManyWarnings();
    case NotificationCategoryType::patientalarms: return s.categoryPatientAlarms();
    case NotificationCategoryType::redalarms: return s.categoryRedAlarms();
    case NotificationCategoryType::yellowalarms: return s.categoryYellowAlarms();
    case NotificationCategoryType::inopalarms: return s.categoryInopAlarms();
    case NotificationCategoryType::nursecall: return s.categoryNurseCall();
    case NotificationCategoryType::labreport: return s.categoryLabReport();
    case NotificationCategoryType::undelivered: return s.categoryUndelivered();
    case NotificationCategoryType::codealerts: return s.categoryCodeAlerts();
    case NotificationCategoryType::xtachyalarms: return s.categoryXtachyAlarms();
    case NotificationCategoryType::codeblue: return s.categoryCodeBlue();
    case NotificationCategoryType::codered: return s.categoryCodeRed();
    case NotificationCategoryType::codeyellow: return s.categoryCodeYellow();
    case NotificationCategoryType::codeorange: return s.categoryCodeOrange();
    case NotificationCategoryType::codepink: return s.categoryCodePink();
    case NotificationCategoryType::codebrown: return s.categoryCodeBrown();
    case NotificationCategoryType::codesilver: return s.categoryCodeSilver();
    case NotificationCategoryType::codeblack: return s.categoryCodeBlack();
    case NotificationCategoryType::codegreen: return s.categoryCodeGreen();
    case NotificationCategoryType::systemtimedrift: return s.categorySystemTimeDrift();
    case NotificationCategoryType::publicannouncement: return s.categoryPublicAnnouncement();
    }
    // Reached only by a value without a case above, such as an integer cast to the enum; it is
    // treated like the unknown member.
    return fallbackName ? *fallbackName : s.categoryUnknown();
}

QString CategoryHelper::getCategoryAnimationTypeName(CategoryIconAnimationType type)
{
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    switch (type) {
    case CategoryIconAnimationType::swaggerGeneratedUnknown: return s.categoryUnknown();
    case CategoryIconAnimationType::none: return s.animationTypeNone();
    case CategoryIconAnimationType::wiggle: return s.animationTypeWiggle();
    case CategoryIconAnimationType::swing: return s.animationTypeSwing();
    }
    return s.categoryUnknown();
}

// The list is built on first use and lives until program exit, so callers may keep the reference.
// It holds the individual codes but not the general codealerts member.
const QList<NotificationCategoryType> &CategoryHelper::codeAlerts()
{
    static const QList<NotificationCategoryType> list = {
        NotificationCategoryType::codeblack,  NotificationCategoryType::codebrown, NotificationCategoryType::codesilver,
        NotificationCategoryType::codeblue,   NotificationCategoryType::codegreen, NotificationCategoryType::codered,
        NotificationCategoryType::codepink,   NotificationCategoryType::codeorange, NotificationCategoryType::codeyellow,
    };
    return list;
}
