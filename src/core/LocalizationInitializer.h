#pragma once

#include "core/AppStrings.h"

#include <QObject>
#include <memory>

// Holds the strings of the language chosen at start-up, for code without a screen
// (managers, view models, helpers) and for the QML AppStrings singleton. One
// process-wide instance. Until start-up sets them, the strings are English.
class LocalizationInitializer : public QObject
{
    Q_OBJECT

public:
    static LocalizationInitializer &instance();

    // The current strings. The instances of AppStrings::lookupAppStrings live until exit.
    const AppStrings &appStrings() const { return *_appStrings; }
    std::shared_ptr<const AppStrings> appStringsPtr() const { return _appStrings; }

    // Null is ignored. Emits appStringsChanged when the language object changes.
    void setAppStrings(std::shared_ptr<const AppStrings> strings);

signals:
    void appStringsChanged();

private:
    LocalizationInitializer();

    std::shared_ptr<const AppStrings> _appStrings;
};
