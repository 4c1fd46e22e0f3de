/*
 * Holds the current AppStrings for the whole process and decides which supported language a locale
 * leads to. Both init functions go through chooseLocale and then setAppStrings, which signals
 * listeners when the object changes. Qt's own texts are handled apart from that:
 * installToolkitTranslations picks the language with the same chooseLocale, but neither reads nor
 * changes the held strings, so a language switch needs both calls.
 */
#include "core/LocalizationInitializer.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <memory>

LocalizationInitializer &LocalizationInitializer::instance()
{
    // Created on the first call and never deleted, so a reference stays usable even in destructors
    // that run at exit.
    static LocalizationInitializer *holder = new LocalizationInitializer;  // lives until exit
    return *holder;
}

LocalizationInitializer::LocalizationInitializer() : _appStrings(AppStrings::english()) {}

void LocalizationInitializer::setAppStrings(std::shared_ptr<const AppStrings> strings)
{
    // Pointers are compared, not texts: another object with the same strings still counts as a
    // change.
    if (!strings || strings == _appStrings)
        return;
    // Stored before the signal, so that slots reading appStrings() already get the new language.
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
    // The first supported locale is the fallback, which makes the order of that list matter.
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

namespace {

// The texts of Qt's own file dialog that Qt's catalogue leaves untranslated.
class DialogTexts : public QTranslator
{
public:
    explicit DialogTexts(std::shared_ptr<const AppStrings> strings) : _strings(std::move(strings)) {}

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt to ask the next installed translator.
        if (qstrcmp(context, "FileDialog") != 0)
            return {};
        if (qstrcmp(sourceText, "File name") == 0)
            return _strings->fileDialogFileName();
        if (qstrcmp(sourceText, "Filter") == 0)
            return _strings->fileDialogFilter();
        return {};
    }
    // A QTranslator counts as empty until a catalogue is loaded, and Qt does not announce a
    // language change for an empty one. The texts here come from code, so this must say otherwise.
    bool isEmpty() const override { return false; }

private:
    std::shared_ptr<const AppStrings> _strings;
};

} // namespace

bool LocalizationInitializer::installToolkitTranslations(const QLocale &locale)
{
    // Runs before the English return below, so that switching to English also removes the earlier
    // texts. Looping over the members' addresses lets each be reset to null after its delete.
    for (QTranslator **installed : {&_toolkitTranslator, &_dialogTextsTranslator}) {
        if (*installed) {
            QCoreApplication::removeTranslator(*installed);
            delete *installed;
            *installed = nullptr;
        }
    }
    const QLocale chosen = chooseLocale(locale);
    if (chosen.language() == QLocale::English)
        return true;
    if (const auto strings = AppStrings::lookupAppStrings(chosen); strings.ok()) {
        _dialogTextsTranslator = new DialogTexts(strings.value());
        QCoreApplication::installTranslator(_dialogTextsTranslator);
    }
    auto translator = std::make_unique<QTranslator>();
    // "qt" is the catalogue that pulls in qtbase, qtdeclarative, qtmultimedia...
    if (!translator->load(chosen, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The member now owns the translator until the next call deletes it. When loading fails, the
    // unique_ptr frees it instead, and the dialog texts installed above remain.
    _toolkitTranslator = translator.release();
    QCoreApplication::installTranslator(_toolkitTranslator);
    return true;
}
