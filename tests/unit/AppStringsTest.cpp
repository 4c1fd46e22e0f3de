#include "core/AppStrings.h"
#include "core/AppStringsEn.h"
#include "core/AppStringsEs.h"
#include "core/LocalizationInitializer.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

struct LocaleCase {
    const char *locale;
    const char *localeName; // nullptr: not supported
    friend void PrintTo(const LocaleCase &c, std::ostream *os) { *os << c.locale; }
};

class AppStringsLookup : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(AppStringsLookup, loadsTheLanguageOrFails)
{
    const auto &c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    const auto result = AppStrings::lookupAppStrings(locale);
    EXPECT_EQ(AppStrings::isSupported(locale), c.localeName != nullptr) << c.locale;
    if (!c.localeName) {
        ASSERT_FALSE(result.ok()) << c.locale;
        EXPECT_EQ(*result.error(),
                  QStringLiteral("AppStrings.delegate failed to load unsupported locale \"%1\"").arg(locale.name()));
        return;
    }
    ASSERT_TRUE(result.ok()) << c.locale;
    EXPECT_EQ(result.value()->localeName(), QString::fromLatin1(c.localeName));
}

INSTANTIATE_TEST_SUITE_P(Cases, AppStringsLookup,
                         ::testing::Values(LocaleCase{"en", "en"}, LocaleCase{"en_GB", "en"},
                                           LocaleCase{"es", "es"}, LocaleCase{"es_MX", "es"},
                                           LocaleCase{"es_ES", "es"}, LocaleCase{"fr_FR", nullptr},
                                           LocaleCase{"pt_BR", nullptr}),
                         [](const auto &info) { return std::string(info.param.locale); });

TEST(AppStrings, eachLanguageHasItsOwnTexts)
{
    const AppStringsEn en;
    const AppStringsEs es;
    EXPECT_EQ(en.add(), QStringLiteral("Add"));
    EXPECT_EQ(es.add(), QStringLiteral("Agregar"));
    EXPECT_EQ(en.categoryDatabaseDown(), QStringLiteral("Database Down"));
    EXPECT_EQ(es.categoryDatabaseDown(), QStringLiteral("Base de Datos Caída"));
    EXPECT_EQ(AppStrings::english()->localeName(), QStringLiteral("en"));
    EXPECT_EQ(AppStrings::spanish()->localeName(), QStringLiteral("es"));
    EXPECT_EQ(AppStrings::supportedLocales().first().language(), QLocale::English);
}

TEST(AppStrings, pluralsAndValues)
{
    const AppStringsEn en;
    const AppStringsEs es;
    EXPECT_EQ(en.timeAgoHours(1), QStringLiteral("1 hour ago"));
    EXPECT_EQ(en.timeAgoHours(0), QStringLiteral("0 hours ago"));
    EXPECT_EQ(en.timeAgoHours(21), QStringLiteral("21 hours ago"));
    EXPECT_EQ(es.timeAgoHours(1), QStringLiteral("hace 1 hora"));
    EXPECT_EQ(es.timeAgoHours(1000000), QStringLiteral("hace 1000000 horas"));
    EXPECT_EQ(en.timeAgoSeconds(1), QStringLiteral("1 seconds ago"));
    EXPECT_EQ(es.timeAgoSeconds(42), QStringLiteral("hace 42 segundos"));
}

TEST(AppStrings, fixedTextsByName)
{
    const AppStringsEs es;
    EXPECT_EQ(AppStringsEn().textByName(u"add"), QStringLiteral("Add"));
    EXPECT_EQ(es.textByName(u"close"), QStringLiteral("Cerrar"));
    EXPECT_EQ(es.textByName(u"timeAgoMinutes"), std::nullopt);
    EXPECT_EQ(es.textByName(u"noSuchText"), std::nullopt);
}

TEST(LocalizationInitializer, startsEnglishAndNotifiesChanges)
{
    auto &holder = LocalizationInitializer::instance();
    EXPECT_EQ(holder.appStrings().localeName(), QStringLiteral("en"));
    int changes = 0;
    const auto connection = QObject::connect(&holder, &LocalizationInitializer::appStringsChanged, [&] { ++changes; });
    {
        testsupport::ScopedAppStrings spanish(AppStrings::spanish());
        EXPECT_EQ(holder.appStrings().close(), QStringLiteral("Cerrar"));
        holder.setAppStrings(AppStrings::spanish()); // same language: no change
        holder.setAppStrings(nullptr);               // ignored
        EXPECT_EQ(holder.appStrings().localeName(), QStringLiteral("es"));
    }
    QObject::disconnect(connection);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(holder.appStrings().localeName(), QStringLiteral("en"));
}

TEST(AppStringsSingleton, qmlReadsTheCurrentStrings)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Korimba\nQtObject {\n"
                      "  property string add: AppStrings.add\n"
                      "  property string locale: AppStrings.localeName\n"
                      "  property string minutes: AppStrings.timeAgoMinutes(3)\n"
                      "  property string seconds: AppStrings.timeAgoSeconds(7)\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/test/Strings.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("add").toString(), QStringLiteral("Add"));
    EXPECT_EQ(object->property("locale").toString(), QStringLiteral("en"));
    EXPECT_EQ(object->property("minutes").toString(), QStringLiteral("3 minutes ago"));
    EXPECT_EQ(object->property("seconds").toString(), QStringLiteral("7 seconds ago"));

    // Texts bound to properties follow a change of language.
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    EXPECT_EQ(object->property("add").toString(), QStringLiteral("Agregar"));
    EXPECT_EQ(object->property("locale").toString(), QStringLiteral("es"));
}
