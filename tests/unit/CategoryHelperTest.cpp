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
    std::optional<QRgb> colour;
    const char *icon;
    friend void PrintTo(const CategoryCase &c, std::ostream *os) { *os << '"' << c.id << '"'; }
};

class CategoryById : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(CategoryById, givesTypeNameColourAndIcon)
{
    const auto &c = GetParam();
    const QString id = QString::fromUtf8(c.id);
    EXPECT_EQ(CategoryHelper::getCategoryType(id), c.type);
    EXPECT_EQ(CategoryHelper::getCategoryName(id), QString::fromUtf8(c.en));
    {
        testsupport::ScopedAppStrings spanish(AppStrings::spanish());
        EXPECT_EQ(CategoryHelper::getCategoryName(id), QString::fromUtf8(c.es));
    }
    const auto colour = ColorHelper::getColorFromCategory(id);
    ASSERT_EQ(colour.has_value(), c.colour.has_value());
    if (colour) {
        EXPECT_EQ(colour->rgba(), *c.colour);
    }
    EXPECT_EQ(IconHelper::getIconFromCategory(id), QString::fromUtf8(c.icon));
}

using T = NotificationCategoryType;
constexpr auto unknown = T::swaggerGeneratedUnknown;
INSTANTIATE_TEST_SUITE_P(
    Known, CategoryById,
    ::testing::Values(
        CategoryCase{"0", T::allnotifications, "All Notification", "Todas las Notificaciones", {}, "notifications_active"},
        CategoryCase{"3", T::natsserverdown, "<50% NATS Server Down (System OK)",
                     "<50% Servidores NATS Caídos (Sistema OK)", {}, "notifications_active"},
        CategoryCase{"6", T::consumerendpointdown, "Consumer Endpoint Down", "Punto Final del Consumidor Caído", {},
                     "notifications_active"},
        CategoryCase{"10", T::patientalarms, "Patient Alarm", "Alarma de Paciente", {}, "monitor_heart"},
        CategoryCase{"11", T::redalarms, "Red Alarm", "Alarma Roja", 0xFFF44336, "monitor_heart"},
        CategoryCase{"12", T::yellowalarms, "Yellow Alarm", "Alarma Amarilla", 0xFFFFEB3B, "monitor_heart"},
        CategoryCase{"13", T::inopalarms, "Inop Alarm", "Alarma Inop", 0xFF03A9F4, "monitor_heart"},
        CategoryCase{"14", T::nursecall, "Nurse Call", "Llamada de Enfermera", 0xFF9C27B0, "notifications_active"},
        CategoryCase{"15", T::labreport, "Lab Report", "Informe de Laboratorio", {}, "science"},
        CategoryCase{"16", T::undelivered, "Undelivered", "No Entregado", 0xFFF44336, "cancel_schedule_send"},
        CategoryCase{"17", T::codealerts, "Code Alert", "Alerta de Código", 0xFF9C27B0, "radio_button_checked"},
        CategoryCase{"18", T::xtachyalarms, "xTachy Alarm", "Alarma xTachy", 0xFFF44336, "monitor_heart"},
        CategoryCase{"19", T::codeblue, "Code Blue", "Código Azul", 0xFF2196F3, "radio_button_checked"},
        CategoryCase{"22", T::codeorange, "Code Orange", "Código Naranja", 0xFFFF9800, "radio_button_checked"},
        CategoryCase{"23", T::codepink, "Code Pink", "Código Rosa", 0xFFE91E63, "radio_button_checked"},
        CategoryCase{"24", T::codebrown, "Code Brown", "Código Marrón", 0xFF795548, "radio_button_checked"},
        CategoryCase{"25", T::codesilver, "Code Silver", "Código Plata", 0xFF9E9E9E, "radio_button_checked"},
        CategoryCase{"26", T::codeblack, "Code Black", "Código Negro", 0xFF000000, "radio_button_checked"},
        CategoryCase{"27", T::codegreen, "Code Green", "Código Verde", 0xFF4CAF50, "radio_button_checked"},
        CategoryCase{"28", T::systemtimedrift, "System Time Drift", "Desviación de Tiempo del Sistema", {},
                     "notifications_active"},
        CategoryCase{"29", T::publicannouncement, "Public Announcement", "Anuncio Público", {}, "campaign"}));

// Ids that are not the exact decimal text of a built-in category.
INSTANTIATE_TEST_SUITE_P(
    Unknown, CategoryById,
    ::testing::Values(
        CategoryCase{"4", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"5", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"30", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"011", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{" 11", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"11 ", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"+11", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"-1", unknown, "Unknown Category", "Categoría Desconocida", {}, "notifications_active"},
        CategoryCase{"6f1c2a10-52d3-4d1e-9a55-0c2b1d3e4f50", unknown, "Unknown Category", "Categoría Desconocida", {},
                     "notifications_active"}));

TEST(CategoryHelper, fallbackNameOnlyForUnknownCategories)
{
    EXPECT_EQ(CategoryHelper::getCategoryName(QStringLiteral("c-41"), QStringLiteral("Wound care")),
              QStringLiteral("Wound care"));
    EXPECT_EQ(CategoryHelper::getCategoryName(QStringLiteral("14"), QStringLiteral("Wound care")),
              QStringLiteral("Nurse Call"));
    EXPECT_EQ(CategoryHelper::getCategoryNameByType(T::swaggerGeneratedUnknown, QString()), QString());
    EXPECT_EQ(CategoryHelper::getCategoryNameByType(T::codered, QStringLiteral("x")), QStringLiteral("Code Red"));
}

TEST(CategoryHelper, everyBuiltInCategoryHasANameOfItsOwn)
{
    QSet<QString> names;
    for (const auto type : WireEnum<NotificationCategoryType>::values) {
        const auto id = WireEnum<NotificationCategoryType>::wireValue(type);
        if (!id)
            continue;
        EXPECT_EQ(CategoryHelper::getCategoryType(QString::number(*id)), type);
        names.insert(CategoryHelper::getCategoryNameByType(type));
    }
    EXPECT_EQ(names.size(), qsizetype(WireEnum<NotificationCategoryType>::count - 1));
    EXPECT_FALSE(names.contains(QStringLiteral("Unknown Category")));
}

TEST(CategoryHelper, animationNames)
{
    using A = CategoryIconAnimationType;
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::none), QStringLiteral("None"));
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::swaggerGeneratedUnknown),
              QStringLiteral("Unknown Category"));
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::none), QStringLiteral("Ninguna"));
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::wiggle), QStringLiteral("Agitar"));
    EXPECT_EQ(CategoryHelper::getCategoryAnimationTypeName(A::swing), QStringLiteral("Oscilar"));
}

TEST(CategoryHelper, codeAlertsInScreenOrder)
{
    EXPECT_EQ(CategoryHelper::codeAlerts(),
              (QList<T>{T::codeblack, T::codebrown, T::codesilver, T::codeblue, T::codegreen, T::codered, T::codepink,
                        T::codeorange, T::codeyellow}));
    EXPECT_EQ(Constants::globalRootCategoryId, QStringLiteral("0"));
}
