#include "core/LocalizationInitializer.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <memory>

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

bool LocalizationInitializer::installToolkitTranslations(const QLocale &locale)
{
    if (_toolkitTranslator) {
        QCoreApplication::removeTranslator(_toolkitTranslator);
        delete _toolkitTranslator;
        _toolkitTranslator = nullptr;
    }
    const QLocale chosen = chooseLocale(locale);
    if (chosen.language() == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // "qt" is the catalogue that pulls in qtbase, qtdeclarative, qtmultimedia...
    if (!translator->load(chosen, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    _toolkitTranslator = translator.release();
    QCoreApplication::installTranslator(_toolkitTranslator);
    return true;
}
