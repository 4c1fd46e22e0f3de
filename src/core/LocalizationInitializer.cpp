#include "core/LocalizationInitializer.h"

LocalizationInitializer &LocalizationInitializer::instance()
{
    static LocalizationInitializer *holder = new LocalizationInitializer;  // lives until exit
    return *holder;
}

LocalizationInitializer::LocalizationInitializer() : _appStrings(AppStrings::english()) {}

void LocalizationInitializer::setAppStrings(std::shared_ptr<const AppStrings> strings)
{
    if (!strings || strings == _appStrings)
        return;
    _appStrings = std::move(strings);
    emit appStringsChanged();
}

QLocale LocalizationInitializer::chooseLocale(const QLocale &locale)
{
    for (const QLocale &supported : AppStrings::supportedLocales()) {
        // QLocale maps deprecated language codes ("iw", "in") to current ones.
        if (supported.language() == locale.language())
            return supported;
    }
    return AppStrings::supportedLocales().constFirst();
}

void LocalizationInitializer::initWithLocale(const QLocale &locale)
{
    const auto strings = AppStrings::lookupAppStrings(chooseLocale(locale));
    setAppStrings(strings.ok() ? strings.value() : AppStrings::english());
}

void LocalizationInitializer::initWithContext(const QLocale &contextLocale)
{
    initWithLocale(contextLocale);
}
