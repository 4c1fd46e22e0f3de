/*
 * Checks the text table while compiling and holds the parts of AppStrings that do not depend on
 * the language. The table is expanded once into assertions and once into a map from names to
 * getters. Locale lookup leads to one of two shared instances, each created on first use. The
 * generated getters of those instances come back here to choose a plural form or to put values
 * into a text. The compile-time checks and the run-time filling split an argument list in the same
 * way, so a change to one belongs in the other too.
 */
#include "core/AppStrings.h"

// The two languages implement AppStrings and it hands them out: the interface
// and its only two tables are meant to know each other.
#include "core/AppStringsEn.h"
#include "core/AppStringsEs.h"

#include <QHash>

// Table checks, at compile time: no empty text, and every placeholder that an entry
// declares appears in each of its texts.

static constexpr std::string_view trimBlanks(std::string_view s)
{
    // Parentheses are dropped together with blanks, so the same helper serves the whole list and
    // each name in it: "(user, count)" becomes "user, count", and " count" becomes "count".
    while (!s.empty() && (s.front() == ' ' || s.front() == '('))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == ')'))
        s.remove_suffix(1);
    return s;
}

static constexpr bool containsPlaceholder(std::string_view text, std::string_view name)
{
    // The search goes on one character after each brace, not after the failed name, so in
    // "{{user}" the second brace is still tried and matches.
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        // The strict size comparison leaves room for the closing brace and keeps the last index in
        // range. Demanding that brace stops "user" from matching "{users}".
        if (rest.size() > name.size() && rest.substr(0, name.size()) == name && rest[name.size()] == '}')
            return true;
    }
    return false;
}

// `argNames` as the table writes them: "(user, count)".
static constexpr bool hasAllPlaceholders(std::string_view text, std::string_view argNames)
{
    // For "(index, count)" the loop checks "index", moves past the comma, then checks "count".
    // Only declared names are checked; a brace in the text that names no argument is not reported.
    std::string_view names = trimBlanks(argNames);
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        // Without a comma the position is npos, and substr then takes all that is left, which is
        // the last name.
        const std::string_view name = trimBlanks(names.substr(0, comma));
        // An empty name, as between two commas in a row, fails the check instead of passing
        // unnoticed.
        if (name.empty() || !containsPlaceholder(text, name))
            return false;
        if (comma == std::string_view::npos)
            break;
        names = names.substr(comma + 1);
    }
    // An empty argument list also ends here with true; the static_assert in AppStrings::format is
    // what rejects such an entry.
    return true;
}

// The size of a string literal includes its final zero, so an empty text has size 1 and anything
// longer passes.
#define KORIMBA_CHECK_TEXT_(name, en, es)                                                    \
    static_assert(sizeof(en) > 1, "AppStrings." #name ": the English text is empty");        \
    static_assert(sizeof(es) > 1, "AppStrings." #name ": the Spanish text is empty");
// The "one" forms need not hold {count}, since they are returned as they stand. The "other" forms
// must, which also rules out empty ones.
#define KORIMBA_CHECK_PLURAL_(name, enOne, enOther, esOne, esOther)                           \
    KORIMBA_CHECK_TEXT_(name, enOne, esOne)                                                   \
    static_assert(containsPlaceholder(enOther, "count"), "AppStrings." #name ": English other form lacks {count}"); \
    static_assert(containsPlaceholder(esOther, "count"), "AppStrings." #name ": Spanish other form lacks {count}");
// #args turns the argument list into text with its parentheses, such as "(index, count)", and that
// text is searched for in both languages.
#define KORIMBA_CHECK_FORMAT_(name, params, args, en, es)                                     \
    KORIMBA_CHECK_TEXT_(name, en, es)                                                         \
    static_assert(hasAllPlaceholders(en, #args), "AppStrings." #name ": an English placeholder is missing"); \
    static_assert(hasAllPlaceholders(es, #args), "AppStrings." #name ": a Spanish placeholder is missing");
// This expansion yields nothing but assertions, so it adds no code to the program. A failed one
// names the entry.
KORIMBA_APP_STRINGS(KORIMBA_CHECK_TEXT_, KORIMBA_CHECK_PLURAL_, KORIMBA_CHECK_FORMAT_)

std::optional<QString> AppStrings::textByName(QStringView name) const
{
    using Getter = QString (AppStrings::*)() const;
    // Built on the first call and shared by both languages: the map holds pointers to virtual
    // members, not texts, so the object it is called on decides the language.
    static const QHash<QString, Getter> getters = [] {
        QHash<QString, Getter> map;
#define KORIMBA_GETTER_TEXT_(name, en, es) map.insert(QStringLiteral(#name), &AppStrings::name);
// Plurals and formats need arguments and do not fit the getter type, so they expand to nothing.
// Asking for "timeAgoMinutes" by name therefore gives no text.
#define KORIMBA_GETTER_OTHER_(name, ...)
        KORIMBA_APP_STRINGS(KORIMBA_GETTER_TEXT_, KORIMBA_GETTER_OTHER_, KORIMBA_GETTER_OTHER_)
        return map;
    }();
    const auto it = getters.constFind(name.toString());
    if (it == getters.constEnd())
        return std::nullopt;
    // The call through the member pointer is virtual and reaches the override of the language this
    // object stands for.
    return (this->*it.value())();
}

// This list, isSupported and the switch in lookupAppStrings each name the languages, so a new
// language has to be added to all three.
QList<QLocale> AppStrings::supportedLocales()
{
    return {QLocale(QLocale::English), QLocale(QLocale::Spanish)};
}

bool AppStrings::isSupported(const QLocale &locale)
{
    // QLocale has already mapped deprecated language codes to their current ones.
    return locale.language() == QLocale::English || locale.language() == QLocale::Spanish;
}

Outcome<std::shared_ptr<const AppStrings>> AppStrings::lookupAppStrings(const QLocale &locale)
{
    // Only the language counts: "es_MX" and "es_ES" get the same Spanish instance.
    switch (locale.language()) {
    case QLocale::English:
        return Outcome<std::shared_ptr<const AppStrings>>::success(english());
    case QLocale::Spanish:
        return Outcome<std::shared_ptr<const AppStrings>>::success(spanish());
    default:
        // There is no silent fallback to English here; the caller receives the failure and decides
        // what to do with it.
        return Outcome<std::shared_ptr<const AppStrings>>::failure(
            QStringLiteral("AppStrings.delegate failed to load unsupported locale \"%1\"").arg(locale.name()));
    }
}

std::shared_ptr<const AppStrings> AppStrings::english()
{
    // The static pointer keeps its own reference, so the instance outlives every copy handed out.
    // C++ makes the first initialisation thread-safe.
    static const std::shared_ptr<const AppStrings> strings = std::make_shared<const AppStringsEn>();
    return strings;
}

std::shared_ptr<const AppStrings> AppStrings::spanish()
{
    // Separate from the English instance, so a language that is never asked for is never created.
    static const std::shared_ptr<const AppStrings> strings = std::make_shared<const AppStringsEs>();
    return strings;
}

// Every count but 1 takes the "other" form, zero and negative ones included: for timeAgoMinutes, 0
// gives "0 minutes ago" and 1 gives "1 minute ago".
QString AppStrings::plural(qint64 count, const QString &one, const QString &other)
{
    // English and Spanish both have only "one" (exactly 1) and "other".
    if (count == 1)
        return one;
    QString out = other;
    // The replacement works on a copy, because it changes the string in place. QString::number
    // writes plain digits without grouping, so 1500 stays "1500".
    return out.replace(QStringLiteral("{count}"), QString::number(count));
}

// Splits the argument list into names, then walks the text once, copying plain stretches and
// putting in the value whose position equals that of the name. Names and values pair up by order
// alone, so both must follow the table's argument list.
QString AppStrings::fill(const QString &text, std::string_view argNames, const QString *values, qsizetype count)
{
    QList<QString> names;
    std::string_view rest = trimBlanks(argNames);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = trimBlanks(rest.substr(0, comma));
        // The names are C++ argument names from the table, so Latin-1 is enough to convert them.
        names.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    // Holds because the table's macros derive both the names and the values from the same argument
    // list. Q_ASSERT vanishes from release builds, which is why the index is compared with the
    // count again below.
    Q_ASSERT(names.size() == count);

    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    // For "Alert {index} of {count}" with 2 and 5, the first round copies "Alert " and adds "2",
    // going on at 13. The second copies " of " and adds "5", and the position reaches the end at
    // 24.
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0)
            break;
        // A brace that is never closed ends the search; the text from the current position on is
        // then copied unchanged.
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const qsizetype index = names.indexOf(text.mid(open + 1, close - open - 1));
        // A name that is not an argument is no error. Only the text up to and including its
        // opening brace is copied, and the search resumes right behind it, so a real placeholder
        // inside the unknown part is still found: "{ {user}" keeps the first brace and fills the
        // second.
        if (index < 0 || index >= count) {
            out += QStringView(text).mid(at, open + 1 - at);
            at = open + 1;
            continue;
        }
        out += QStringView(text).mid(at, open - at);
        out += values[index];
        // Goes on behind the closing brace in the source text. The inserted value is never
        // searched, whatever braces it holds.
        at = close + 1;
    }
    // Copies what follows the last placeholder, or the whole text if it has none.
    out += QStringView(text).mid(at);
    return out;
}
