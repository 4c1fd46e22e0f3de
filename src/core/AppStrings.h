#pragma once

#include "core/AppStringsTable.h"
#include "core/Outcome.h"

#include <QLocale>
#include <QString>
#include <concepts>
#include <memory>
#include <optional>
#include <string_view>

// The user-visible texts of one language; AppStringsEn and AppStringsEs are the two
// languages, both generated from KORIMBA_APP_STRINGS (AppStringsTable.h). Instances are
// immutable and live as long as the process. Code without a screen takes the current
// language's instance from LocalizationInitializer; QML reads it through the AppStrings
// singleton (AppStringsSingleton).
class AppStrings
{
public:
    virtual ~AppStrings() = default;
    AppStrings(const AppStrings &) = delete;
    AppStrings &operator=(const AppStrings &) = delete;

    // The canonical locale name: "en" or "es".
    const QString &localeName() const { return _localeName; }

#define KORIMBA_APP_STRINGS_ABSTRACT_TEXT_(name, en, es) virtual QString name() const = 0;
#define KORIMBA_APP_STRINGS_ABSTRACT_PLURAL_(name, enOne, enOther, esOne, esOther) \
    virtual QString name(qint64 count) const = 0;
#define KORIMBA_APP_STRINGS_ABSTRACT_FORMAT_(name, params, args, en, es) virtual QString name params const = 0;
    KORIMBA_APP_STRINGS(KORIMBA_APP_STRINGS_ABSTRACT_TEXT_, KORIMBA_APP_STRINGS_ABSTRACT_PLURAL_,
                        KORIMBA_APP_STRINGS_ABSTRACT_FORMAT_)

    // A fixed text by its name ("add", "close"); none for a name that is not a fixed text.
    std::optional<QString> textByName(QStringView name) const;

    // English and Spanish, in this order; English is the fallback.
    static QList<QLocale> supportedLocales();
    // True when the locale's language is English or Spanish, whatever its country.
    static bool isSupported(const QLocale &locale);
    // The strings of the locale's language; an unsupported language is an error
    // ("AppStrings.delegate failed to load unsupported locale "fr_FR"").
    static Outcome<std::shared_ptr<const AppStrings>> lookupAppStrings(const QLocale &locale);
    static std::shared_ptr<const AppStrings> english();
    static std::shared_ptr<const AppStrings> spanish();

protected:
    explicit AppStrings(QString localeName) : _localeName(std::move(localeName)) {}

    // The "one" form for exactly 1, else the "other" form with "{count}" filled in.
    static QString plural(qint64 count, const QString &one, const QString &other);

    // Fills "{name}" placeholders in one pass, so a value that itself holds "{x}" stays as
    // it is. `argNames` is the argument list as written in the table: "(user, count)".
    template <typename... Args>
    static QString format(const QString &text, std::string_view argNames, const Args &...args)
    {
        static_assert(sizeof...(Args) > 0, "a text without values is a TEXT entry");
        const QString values[] = {argText(args)...};
        return fill(text, argNames, values, sizeof...(Args));
    }

private:
    static QString argText(const QString &value) { return value; }
    template <std::integral I>
    static QString argText(I value)
    {
        return QString::number(value);
    }
    static QString argText(double value) { return QString::number(value); }
    static QString fill(const QString &text, std::string_view argNames, const QString *values, qsizetype count);

    QString _localeName;
};

// Helpers for the language classes: the overriding declarations, and the definitions that
// take one column of the table.
#define KORIMBA_APP_STRINGS_OVERRIDE_TEXT_(name, en, es) QString name() const override;
#define KORIMBA_APP_STRINGS_OVERRIDE_PLURAL_(name, enOne, enOther, esOne, esOther) \
    QString name(qint64 count) const override;
#define KORIMBA_APP_STRINGS_OVERRIDE_FORMAT_(name, params, args, en, es) QString name params const override;
#define KORIMBA_APP_STRINGS_OVERRIDES                                                                      \
    KORIMBA_APP_STRINGS(KORIMBA_APP_STRINGS_OVERRIDE_TEXT_, KORIMBA_APP_STRINGS_OVERRIDE_PLURAL_, \
                        KORIMBA_APP_STRINGS_OVERRIDE_FORMAT_)

#define KORIMBA_APP_STRINGS_UNPAREN_(...) __VA_OPT__(, ) __VA_ARGS__
