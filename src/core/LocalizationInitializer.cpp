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
