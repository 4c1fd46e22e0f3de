/*
 * Checks the English and Spanish texts, the lookup by locale, and the shared holder from which QML
 * reads the current language. The string table's macro is expanded again here to collect every
 * entry in both languages, as its method returns it and as the table writes it, so a new entry is
 * tested without a change to the tests. Tests that switch the language do it through
 * ScopedAppStrings, because the holder outlives them.
 */
#include "core/AppStrings.h"
#include "core/AppStringsEn.h"
#include "core/AppStringsEs.h"
#include "core/LocalizationInitializer.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <type_traits>
#include <vector>
#include <gtest/gtest.h>

// A locale to look up and the language its strings must report.
struct LocaleCase {
    const char *locale;
    const char *localeName; // nullptr: not supported
    // GoogleTest finds this by the argument's type and prints the locale instead of the raw bytes
    // of the struct.
    friend void PrintTo(const LocaleCase &c, std::ostream *os) { *os << c.locale; }
};

class AppStringsLookup : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(AppStringsLookup, loadsTheLanguageOrFails)
{
    const auto &c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    const auto result = AppStrings::lookupAppStrings(locale);
    // isSupported() and the lookup have to agree: a locale is supported exactly when strings are
    // expected for it.
    EXPECT_EQ(AppStrings::isSupported(locale), c.localeName != nullptr) << c.locale;
    if (!c.localeName) {
        ASSERT_FALSE(result.ok()) << c.locale;
        // The message names the locale as Qt writes it, for example "fr_FR".
        EXPECT_EQ(*result.error(),
                  QStringLiteral("AppStrings.delegate failed to load unsupported locale \"%1\"").arg(locale.name()));
        // A failed lookup has no strings to look at, so the checks below do not apply.
        return;
    }
    ASSERT_TRUE(result.ok()) << c.locale;
    EXPECT_EQ(result.value()->localeName(), QString::fromLatin1(c.localeName));
}

// The last argument names each case after its locale, as in loadsTheLanguageOrFails/es_MX.
// GoogleTest wants such names unique and made of letters, digits and underscores, so a locale
// written with a hyphen would not do here.
INSTANTIATE_TEST_SUITE_P(Cases, AppStringsLookup,
                         ::testing::Values(LocaleCase{"en", "en"}, LocaleCase{"en_GB", "en"},
                                           LocaleCase{"es", "es"}, LocaleCase{"es_MX", "es"},
                                           LocaleCase{"es_ES", "es"}, LocaleCase{"fr_FR", nullptr},
                                           LocaleCase{"pt_BR", nullptr}),
                         [](const auto &info) { return std::string(info.param.locale); });

namespace {

// One entry of the string table as both languages give it, and as the table writes it.
struct GivenText
{
    QString name;
    // A fixed text; a count's "one" and "other" forms; a text with sample values filled in.
    QStringList en;
    // Has as many forms as `en`, in the same order; the comparison of the languages indexes both
    // lists with one counter.
    QStringList es;
    // The same texts with their placeholders unfilled.
    QStringList enWritten;
    QStringList esWritten;
};

// Gives a parameter of a text its value: a QString gets words, any other type is built from 7.
template <typename T>
T sampleValue()
{
    if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("Ward 3");
    else
        return T(7);
}

// The parameter types are deduced from the method pointer, so one template serves every signature.
// References and const are stripped first, as sampleValue() would not recognise a const QString &
// as a QString.
template <typename... Params>
QString withSampleValues(const AppStrings &strings, QString (AppStrings::*text)(Params...) const)
{
    return (strings.*text)(sampleValue<std::remove_cvref_t<Params>>()...);
}

// Each macro below turns one kind of table entry into a push_back, and the table then calls the
// right one for each entry.
std::vector<GivenText> everyText(const AppStrings &en, const AppStrings &es)
{
    std::vector<GivenText> texts;
// A fixed text has a single form, so each of the four lists gets one element.
#define GIVEN_TEXT_(name, enText, esText) \
    texts.push_back({#name, {en.name()}, {es.name()}, {QStringLiteral(enText)}, {QStringLiteral(esText)}});
// The counts 1 and 7 select the "one" and the "other" form, in the order in which the written
// forms are listed.
#define GIVEN_PLURAL_(name, enOne, enOther, esOne, esOther)                                                    \
    texts.push_back({#name, {en.name(1), en.name(7)}, {es.name(1), es.name(7)},                                \
                     {QStringLiteral(enOne), QStringLiteral(enOther)}, {QStringLiteral(esOne), QStringLiteral(esOther)}});
// `params` and `args` stay unused, since withSampleValues() reads the types from the method
// itself.
#define GIVEN_FORMAT_(name, params, args, enText, esText)                                                      \
    texts.push_back({#name, {withSampleValues(en, &AppStrings::name)}, {withSampleValues(es, &AppStrings::name)}, \
                     {QStringLiteral(enText)}, {QStringLiteral(esText)}});
    // Expands to one push_back per entry, in the order of the table.
    KORIMBA_APP_STRINGS(GIVEN_TEXT_, GIVEN_PLURAL_, GIVEN_FORMAT_)
#undef GIVEN_TEXT_
#undef GIVEN_PLURAL_
#undef GIVEN_FORMAT_
    return texts;
}

// Collects the names between braces, so "{count} hours" gives "count". A set is returned because a
// translation may put its placeholders in another order or repeat one.
QSet<QString> placeholdersOf(const QStringList &texts)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QSet<QString> names;
    for (const QString &text : texts)
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
            names.insert(match.captured(1));
    return names;
}

} // namespace

TEST(AppStrings, eachLanguageGivesEveryText)
{
    EXPECT_EQ(AppStrings::english()->localeName(), QStringLiteral("en"));
    EXPECT_EQ(AppStrings::spanish()->localeName(), QStringLiteral("es"));
    EXPECT_EQ(AppStrings::supportedLocales().first().language(), QLocale::English);

    const auto texts = everyText(*AppStrings::english(), *AppStrings::spanish());
    // With an empty table the loop would check nothing and still pass.
    ASSERT_FALSE(texts.empty());
    for (const GivenText &text : texts) {
        SCOPED_TRACE(text.name.toStdString());
        // Trimmed first, so a text made only of spaces fails too.
        for (const QString &en : text.en)
            EXPECT_FALSE(en.trimmed().isEmpty());
        for (const QString &es : text.es)
            EXPECT_FALSE(es.trimmed().isEmpty());
    }
}

TEST(AppStrings, theLanguagesDifferWhereTheyMust)
{
    // A name, a word both languages use, and texts that stay English in Spanish too.
    const QSet<QString> sameInBoth = {QStringLiteral("appTitle"),
                                      QStringLiteral("hostname"),
                                      QStringLiteral("no"),
                                      QStringLiteral("snackbarBacklogSkipped"),
                                      QStringLiteral("invalidNotificationType"),
                                      QStringLiteral("invalidSoundId"),
                                      QStringLiteral("pipelineNats"),
                                      QStringLiteral("unknownNotificationType")};

    const auto texts = everyText(*AppStrings::english(), *AppStrings::spanish());
    QSet<QString> names;
    for (const GivenText &text : texts) {
        SCOPED_TRACE(text.name.toStdString());
        names.insert(text.name);
        // Stands before the skip, so texts that are the same in both languages have their
        // placeholders compared as well.
        EXPECT_EQ(placeholdersOf(text.enWritten), placeholdersOf(text.esWritten));
        if (sameInBoth.contains(text.name))
            continue;
        // A plural has two forms and both must differ; any other entry has one.
        for (qsizetype form = 0; form < text.en.size(); ++form)
            EXPECT_NE(text.en.at(form), text.es.at(form)) << "form " << form;
    }
    // Guards the list of exceptions: a text renamed or removed from the table would otherwise
    // leave a stale name in it unnoticed.
    for (const QString &name : sameInBoth)
        EXPECT_TRUE(names.contains(name)) << name.toStdString() << " is not a text of the table";
}

TEST(AppStrings, pluralsAndValues)
{
    // Built directly rather than taken from the holder, so the current language plays no part.
    const AppStringsEn en;
    const AppStringsEs es;
    EXPECT_EQ(en.timeAgoHours(1), QStringLiteral("1 hour ago"));
    // Only a count of exactly 1 takes the singular; 0 and 21 both take the other form.
    EXPECT_EQ(en.timeAgoHours(0), QStringLiteral("0 hours ago"));
    EXPECT_EQ(en.timeAgoHours(21), QStringLiteral("21 hours ago"));
    EXPECT_EQ(es.timeAgoHours(1), QStringLiteral("hace 1 hora"));
    // Numbers are written without digit grouping.
    EXPECT_EQ(es.timeAgoHours(1000000), QStringLiteral("hace 1000000 horas"));
    // The seconds have a single form, so 1 reads "1 seconds ago".
    EXPECT_EQ(en.timeAgoSeconds(1), QStringLiteral("1 seconds ago"));
    EXPECT_EQ(es.timeAgoSeconds(42), QStringLiteral("hace 42 segundos"));
}

TEST(AppStrings, fixedTextsByName)
{
    const AppStringsEs es;
    EXPECT_EQ(AppStringsEn().textByName(u"add"), QStringLiteral("Add"));
    EXPECT_EQ(es.textByName(u"close"), QStringLiteral("Cerrar"));
    // This text exists but needs a count, so looking it up by name gives nothing, just as for an
    // unknown name.
    EXPECT_EQ(es.textByName(u"timeAgoMinutes"), std::nullopt);
    EXPECT_EQ(es.textByName(u"noSuchText"), std::nullopt);
}

TEST(LocalizationInitializer, startsEnglishAndNotifiesChanges)
{
    auto &holder = LocalizationInitializer::instance();
    // Holds only while every test that ran earlier has put English back.
    EXPECT_EQ(holder.appStrings().localeName(), QStringLiteral("en"));
    int changes = 0;
    const auto connection = QObject::connect(&holder, &LocalizationInitializer::appStringsChanged, [&] { ++changes; });
    {
        // The first change is counted here and the second when the scope ends and English returns.
        // The two calls in between must not signal.
        testsupport::ScopedAppStrings spanish(AppStrings::spanish());
        EXPECT_EQ(holder.appStrings().close(), QStringLiteral("Cerrar"));
        holder.setAppStrings(AppStrings::spanish()); // same language: no change
        holder.setAppStrings(nullptr);               // ignored
        EXPECT_EQ(holder.appStrings().localeName(), QStringLiteral("es"));
    }
    // The lambda refers to the local counter while the holder lives on, so the connection must not
    // outlast this test.
    QObject::disconnect(connection);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(holder.appStrings().localeName(), QStringLiteral("en"));
}

TEST(AppStringsSingleton, qmlReadsTheCurrentStrings)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The document is compiled from memory; the URL only gives it a name for error messages. It
    // reads texts both as properties and through methods that take a count.
    component.setData("import QtQml\nimport Korimba\nQtObject {\n"
                      "  property string add: AppStrings.add\n"
                      "  property string locale: AppStrings.localeName\n"
                      "  property string minutes: AppStrings.timeAgoMinutes(3)\n"
                      "  property string seconds: AppStrings.timeAgoSeconds(7)\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/test/Strings.qml")));
    // Declared after the engine, so it is destroyed before it.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("add").toString(), QStringLiteral("Add"));
    EXPECT_EQ(object->property("locale").toString(), QStringLiteral("en"));
    EXPECT_EQ(object->property("minutes").toString(), QStringLiteral("3 minutes ago"));
    EXPECT_EQ(object->property("seconds").toString(), QStringLiteral("7 seconds ago"));

    // Texts bound to properties follow a change of language.
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    // The same object now shows Spanish: its bindings were evaluated again when the language
    // changed, with nothing created anew.
    EXPECT_EQ(object->property("add").toString(), QStringLiteral("Agregar"));
    EXPECT_EQ(object->property("locale").toString(), QStringLiteral("es"));
}
