#pragma once

#include "core/AppStrings.h"

#include <QLocale>
#include <QObject>
#include <QTranslator>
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

    // Start-up: the strings of the locale's language when it is English or
    // Spanish (whatever the region), else English.
    void initWithLocale(const QLocale &locale);
    // The strings of a screen's locale, chosen the same way; the root screen
    // keeps the holder in step with it.
    void initWithContext(const QLocale &contextLocale);

    // Qt's own texts (network errors and the like) in the language initWithLocale
    // would choose for `locale`, from Qt's translations folder; English needs
    // none. Replaces what an earlier call installed. False when the catalogue
    // could not be loaded (the texts then stay English). The labels of Qt's
    // own file dialog, which Qt's catalogue lacks, come from this program's
    // strings.
    bool installToolkitTranslations(const QLocale &locale);

    // The locale whose strings initWithLocale takes.
    static QLocale chooseLocale(const QLocale &locale);

signals:
    void appStringsChanged();

private:
    LocalizationInitializer();

    std::shared_ptr<const AppStrings> _appStrings;
    QTranslator *_toolkitTranslator = nullptr;
    QTranslator *_dialogTextsTranslator = nullptr;
};
