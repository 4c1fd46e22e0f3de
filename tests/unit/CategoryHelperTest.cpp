/*
 * Checks that one category id gives the same answer through the type, name, colour and icon
 * lookups, and that text which only resembles an id falls back to the unknown category. A single
 * parameterised test runs over two tables, one of built-in ids and one of refused ids, so a new
 * case needs only a new row. The plain tests after it cover the fallback name, the uniqueness of
 * names, the animation names and the order of the code alerts. Names come from a string table that
 * can be swapped, so the English checks rely on no Spanish table still being in force.
 */
#include "core/AppStrings.h"
#include "core/CategoryHelper.h"
#include "core/ColorHelper.h"
#include "core/Constants.h"
#include "core/IconHelper.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

// One category id through every helper: type, names in both languages, colour and icon.
struct CategoryCase {
    const char *id;
    NotificationCategoryType type;
    const char *en;
    const char *es;
    std::optional<QRgb> colour = std::nullopt; // none: no colour of its own
    const char *icon;
    // GoogleTest finds this friend through its argument type and prints the id in place of the
    // struct's bytes. The quotes make ids such as " 11", "11 " and the empty one readable in a
    // failure.
    friend void PrintTo(const CategoryCase &c, std::ostream *os) { *os << '"' << c.id << '"'; }
};

class CategoryById : public ::testing::TestWithParam<CategoryCase> {};

// Runs once per row of both tables below. The lookups are separate calls on the same id, so a
// category added to one helper but not to another fails here under its own id.
TEST_P(CategoryById, givesTypeNameColourAndIcon)
{
    const auto &c = GetParam();
    const QString id = QString::fromUtf8(c.id);
    EXPECT_EQ(CategoryHelper::getCategoryType(id), c.type);
    EXPECT_EQ(CategoryHelper::getCategoryName(id), QString::fromUtf8(c.en));
    {
        // The block limits how long the Spanish table is in force. The next row checks its English
        // name first, so the swap must end before this row does.
        testsupport::ScopedAppStrings spanish(AppStrings::spanish());
        EXPECT_EQ(CategoryHelper::getCategoryName(id), QString::fromUtf8(c.es));
    }
    const auto colour = ColorHelper::getColorFromCategory(id);
    // Compares presence before value: a colour on one side only stops the row here, so the
    // dereference of c.colour below is reached only when both sides hold one.
    ASSERT_EQ(colour.has_value(), c.colour.has_value());
    if (colour) {
        // Both sides are 0xAARRGGBB, so alpha is compared too; the coloured rows all expect it to
        // be ff.
        EXPECT_EQ(colour->rgba(), *c.colour);
    }
    EXPECT_EQ(IconHelper::getIconFromCategory(id), QString::fromUtf8(c.icon));
}

using T = NotificationCategoryType;
constexpr auto unknown = T::swaggerGeneratedUnknown;
// Designated initialisers must follow the order of the struct's fields, so colour stands between
// es and icon. A row that leaves colour out expects the helper to return none, as for "10", while
// "11" expects 0xFFF44336, which is opaque with red f4, green 43 and blue 36. Sharing a colour or
// an icon is allowed: "11", "16" and "18" have the same red but not all the same icon.
INSTANTIATE_TEST_SUITE_P(
    Known, CategoryById,
    ::testing::Values(
        CategoryCase{.id = "0", .type = T::allnotifications, .en = "All Notification", .es = "Todas las Notificaciones",
                     .icon = "notifications_active"},
        CategoryCase{.id = "3", .type = T::natsserverdown, .en = "<50% NATS Server Down (System OK)",
                     .es = "<50% Servidores NATS Caídos (Sistema OK)", .icon = "notifications_active"},
        CategoryCase{.id = "6", .type = T::consumerendpointdown, .en = "Consumer Endpoint Down",
                     .es = "Punto Final del Consumidor Caído", .icon = "notifications_active"},
        CategoryCase{.id = "10", .type = T::patientalarms, .en = "Patient Alarm", .es = "Alarma de Paciente",
                     .icon = "monitor_heart"},
        CategoryCase{.id = "11", .type = T::redalarms, .en = "Red Alarm", .es = "Alarma Roja", .colour = 0xFFF44336,
                     .icon = "monitor_heart"},
        CategoryCase{.id = "12", .type = T::yellowalarms, .en = "Yellow Alarm", .es = "Alarma Amarilla",
                     .colour = 0xFFFFEB3B, .icon = "monitor_heart"},
        CategoryCase{.id = "13", .type = T::inopalarms, .en = "Inop Alarm", .es = "Alarma Inop", .colour = 0xFF03A9F4,
                     .icon = "monitor_heart"},
        CategoryCase{.id = "14", .type = T::nursecall, .en = "Nurse Call", .es = "Llamada de Enfermera",
                     .colour = 0xFF9C27B0, .icon = "notifications_active"},
        CategoryCase{.id = "15", .type = T::labreport, .en = "Lab Report", .es = "Informe de Laboratorio",
                     .icon = "science"},
        CategoryCase{.id = "16", .type = T::undelivered, .en = "Undelivered", .es = "No Entregado",
                     .colour = 0xFFF44336, .icon = "cancel_schedule_send"},
        CategoryCase{.id = "17", .type = T::codealerts, .en = "Code Alert", .es = "Alerta de Código",
                     .colour = 0xFF9C27B0, .icon = "radio_button_checked"},
        CategoryCase{.id = "18", .type = T::xtachyalarms, .en = "xTachy Alarm", .es = "Alarma xTachy",
                     .colour = 0xFFF44336, .icon = "monitor_heart"},
        CategoryCase{.id = "19", .type = T::codeblue, .en = "Code Blue", .es = "Código Azul", .colour = 0xFF2196F3,
                     .icon = "radio_button_checked"},
        CategoryCase{.id = "22", .type = T::codeorange, .en = "Code Orange", .es = "Código Naranja",
                     .colour = 0xFFFF9800, .icon = "radio_button_checked"},
        CategoryCase{.id = "23", .type = T::codepink, .en = "Code Pink", .es = "Código Rosa", .colour = 0xFFE91E63,
                     .icon = "radio_button_checked"},
        CategoryCase{.id = "24", .type = T::codebrown, .en = "Code Brown", .es = "Código Marrón", .colour = 0xFF795548,
                     .icon = "radio_button_checked"},
        CategoryCase{.id = "25", .type = T::codesilver, .en = "Code Silver", .es = "Código Plata", .colour = 0xFF9E9E9E,
                     .icon = "radio_button_checked"},
        CategoryCase{.id = "26", .type = T::codeblack, .en = "Code Black", .es = "Código Negro", .colour = 0xFF000000,
                     .icon = "radio_button_checked"},
        CategoryCase{.id = "27", .type = T::codegreen, .en = "Code Green", .es = "Código Verde", .colour = 0xFF4CAF50,
                     .icon = "radio_button_checked"},
        CategoryCase{.id = "28", .type = T::systemtimedrift, .en = "System Time Drift",
                     .es = "Desviación de Tiempo del Sistema", .icon = "notifications_active"},
        CategoryCase{.id = "29", .type = T::publicannouncement, .en = "Public Announcement", .es = "Anuncio Público",
                     .icon = "campaign"}));

// Ids that are not the exact decimal text of a built-in category.
static CategoryCase unknownCategory(const char *id)
{
    // Colour is left at its default, so an unknown id must give no colour at all, yet still a name
    // and an icon.
    return {.id = id,
            .type = unknown,
            .en = "Unknown Category",
            .es = "Categoría Desconocida",
            .icon = "notifications_active"};
}

// "4", "5" and "30" are plain numbers with no category. "011", " 11", "11 " and "+11" would all
// become 11 under a lenient conversion such as QString::toInt, and would then pass for redalarms;
// the lookup has to compare the exact text. The empty id and the long one with dashes must take
// the same path without an error.
INSTANTIATE_TEST_SUITE_P(Unknown, CategoryById,
                         ::testing::Values(unknownCategory("4"),
                                           unknownCategory("5"),
                                           unknownCategory("30"),
                                           unknownCategory(""),
                                           unknownCategory("011"),
                                           unknownCategory(" 11"),
                                           unknownCategory("11 "),
                                           unknownCategory("+11"),
                                           unknownCategory("-1"),
                                           unknownCategory("6f1c2a10-52d3-4d1e-9a55-0c2b1d3e4f50")));

// The second argument is used only when the id or type is unknown: "c-41" takes "Wound care",
// while "14" keeps "Nurse Call" whatever the caller offers.
TEST(CategoryHelper, fallbackNameOnlyForUnknownCategories)
{
    EXPECT_EQ(CategoryHelper::getCategoryName(QStringLiteral("c-41"), QStringLiteral("Wound care")),
              QStringLiteral("Wound care"));
    EXPECT_EQ(CategoryHelper::getCategoryName(QStringLiteral("14"), QStringLiteral("Wound care")),
              QStringLiteral("Nurse Call"));
    // An empty fallback comes back empty here and isn't replaced by "Unknown Category", so a
    // caller can tell that there was no name.
    EXPECT_EQ(CategoryHelper::getCategoryNameByType(T::swaggerGeneratedUnknown, QString()), QString());
    EXPECT_EQ(CategoryHelper::getCategoryNameByType(T::codered, QStringLiteral("x")), QStringLiteral("Code Red"));
}

TEST(CategoryHelper, everyBuiltInCategoryHasANameOfItsOwn)
{
    // A set, so two categories with the same name count once and the size check below falls short.
    QSet<QString> names;
    for (const auto type : WireEnum<NotificationCategoryType>::values) {
        const auto id = WireEnum<NotificationCategoryType>::wireValue(type);
        // A type without a wire value has no id to look up and is skipped. The size check allows
        // for exactly one of these.
        if (!id)
            continue;
        // Goes the whole way round, from type to number to decimal text and back to the type.
        EXPECT_EQ(CategoryHelper::getCategoryType(QString::number(*id)), type);
        names.insert(CategoryHelper::getCategoryNameByType(type));
    }
    // One less than the enum's count, for the unknown entry. A new category that lacks a name, or
    // borrows one, breaks this line or the next.
    EXPECT_EQ(names.size(), qsizetype(WireEnum<NotificationCategoryType>::count - 1));
    EXPECT_FALSE(names.contains(QStringLiteral("Unknown Category")));
}

TEST(CategoryHelper, animationNames)
{
    using A = CategoryIconAnimationType;
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::none), QStringLiteral("None"));
    // The unknown animation shares its text with the unknown category.
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::swaggerGeneratedUnknown),
              QStringLiteral("Unknown Category"));
    // In force until the end of the test, so the English checks have to come before it.
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::none), QStringLiteral("Ninguna"));
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::wiggle), QStringLiteral("Agitar"));
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::swing), QStringLiteral("Oscilar"));
}

// List equality compares position as well as content. The order is neither by id nor by enum
// value: codeblack, "26", stands before codebrown, "24".
TEST(CategoryHelper, codeAlertsInScreenOrder)
{
    EXPECT_EQ(CategoryHelper::codeAlerts(),
              (QList<T>{T::codeblack, T::codebrown, T::codesilver, T::codeblue, T::codegreen, T::codered, T::codepink,
                        T::codeorange, T::codeyellow}));
    // The same text as the id of allnotifications in the table above.
    EXPECT_EQ(Constants::globalRootCategoryId, QStringLiteral("0"));
}
