/*
 * Tests the texts shown to users in English and Spanish: phrases for HTTP status codes, the error
 * line of a failed state, and labels for location levels, undelivered reasons and lab results.
 * Status phrases and state errors take their language from the current strings, which the tests
 * replace for a scope with ScopedAppStrings. The label functions are handed the strings as an
 * argument, so their tests need no replacement and can check both languages side by side.
 */
#include "core/AppStrings.h"
#include "core/LocalizationHelper.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

// One status code with its expected phrases. A null en settles the case for both languages, and es
// is then not read.
struct StatusCase {
    int code;
    const char *en; // nullptr: no phrase
    const char *es;
    // GoogleTest finds this by argument lookup and prints the code in its messages; otherwise it
    // would fall back to dumping the bytes of the struct.
    friend void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.code; }
};

class StatusCodePhrase : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusCodePhrase, inBothLanguages)
{
    const auto &c = GetParam();
    // Read before the strings are replaced, so this test relies on English being the current
    // language at its start.
    const auto en = LocalizationHelper::getStatusCodeError(c.code);
    // Declared outside the block so the result outlives the replacement, which ends when spanish
    // is destroyed.
    std::optional<QString> es;
    {
        testsupport::ScopedAppStrings spanish(AppStrings::spanish());
        es = LocalizationHelper::getStatusCodeError(c.code);
    }
    if (!c.en) {
        // No phrase means no value at all; an empty text would fail here.
        EXPECT_EQ(en, std::nullopt);
        EXPECT_EQ(es, std::nullopt);
        // Needed because fromUtf8 turns a null pointer into a null QString, which is still a value
        // and would not equal an empty optional.
        return;
    }
    EXPECT_EQ(en, QString::fromUtf8(c.en));
    EXPECT_EQ(es, QString::fromUtf8(c.es));
}

// The lambda names each test after its code, so a code may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    Phrases, StatusCodePhrase,
    ::testing::Values(StatusCase{400, "Bad Request", "Solicitud Incorrecta"},
                      StatusCase{404, "The requested resource was not found", "El recurso solicitado no fue encontrado"},
                      StatusCase{408, "Request Timeout", "Tiempo de Espera Agotado"},
                      StatusCase{418, "I'm a teapot", "Soy una tetera"},
                      StatusCase{421, "Misdirected Request", "Solicitud Mal Dirigida"},
                      StatusCase{451, "Unavailable For Legal Reasons", "No Disponible por Razones Legales"},
                      StatusCase{499, "Client Closed Request", "Solicitud Cerrada por el Cliente"},
                      StatusCase{503, "Service Unavailable", "Servicio No Disponible"},
                      StatusCase{508, "Loop Detected", "Bucle Detectado"},
                      StatusCase{511, "Network Authentication Required", "Se Requiere Autenticación de Red"}),
    [](const auto &info) { return std::to_string(info.param.code); });

// Mostly codes right beside ones that have a phrase, to catch ranges drawn too wide: 399 lies
// below 400, 452 above 451, 498 below 499 and 512 above 511.
INSTANTIATE_TEST_SUITE_P(None, StatusCodePhrase,
                         ::testing::Values(StatusCase{0, nullptr, nullptr}, StatusCase{-1, nullptr, nullptr},
                                           StatusCase{200, nullptr, nullptr}, StatusCase{399, nullptr, nullptr},
                                           StatusCase{419, nullptr, nullptr}, StatusCase{420, nullptr, nullptr},
                                           StatusCase{425, nullptr, nullptr}, StatusCase{427, nullptr, nullptr},
                                           StatusCase{430, nullptr, nullptr}, StatusCase{432, nullptr, nullptr},
                                           StatusCase{450, nullptr, nullptr}, StatusCase{452, nullptr, nullptr},
                                           StatusCase{498, nullptr, nullptr}, StatusCase{509, nullptr, nullptr},
                                           StatusCase{512, nullptr, nullptr}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign of -1 has to be spelled out.
                             return info.param.code < 0 ? std::string("minus1") : std::to_string(info.param.code);
                         });

TEST(LocalizationHelper, displayErrorOfAState)
{
    using State = DataState<int>;
    // A code with a phrase wins over the error's own text: "boom" is dropped, and the code follows
    // in brackets.
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State::withError(QStringLiteral("boom"), 503)),
              QStringLiteral("Service Unavailable (503)"));
    // Code 0 has no phrase, so the error's text is used, trimmed at both ends and without a
    // bracketed code.
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State::withError(QStringLiteral("  disk full \n"), 0)),
              QStringLiteral("disk full"));
    // A code without a phrase falls through to the error's own text.
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State::withError(QStringLiteral(" late "), 425)),
              QStringLiteral("late"));
    // An error whose text is blank gives an empty string. The general "System error" is for a
    // state that holds no error, as in the next check.
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State::withError(QStringLiteral("   "), 0)), QString());
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State()), QStringLiteral("System error"));
    // The code has no phrase and there is no error text to fall through to, which leaves the
    // general message.
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State({.statusCode = 425})), QStringLiteral("System error"));

    // Stays in force to the end of the test, so both checks below are in Spanish.
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State::withError(QStringLiteral("x"), 404)),
              QStringLiteral("El recurso solicitado no fue encontrado (404)"));
    EXPECT_EQ(LocalizationHelper::getDisplayErrorFromState(State()), QStringLiteral("Error del sistema"));
}

TEST(LocalizationHelper, locationLevels)
{
    using L = NotificationLocationLevel;
    const AppStrings &en = *AppStrings::english();
    const AppStrings &es = *AppStrings::spanish();
    // The last two rows share one label: the level all has no name of its own and reads the same
    // as a value the API enum does not know.
    const std::tuple<L, const char *, const char *> cases[] = {
        {L::enterprise, "Enterprise", "Empresa"}, {L::facility, "Facility", "Instalación"},
        {L::unit, "Unit", "Unidad"},              {L::room, "Room", "Habitación"},
        {L::all, "Unknown", "Desconocido"},       {L::swaggerGeneratedUnknown, "Unknown", "Desconocido"},
    };
    for (const auto &[level, enText, esText] : cases) {
        EXPECT_EQ(LocalizationHelper::getLocationLevelLabel(en, level), QString::fromUtf8(enText));
        EXPECT_EQ(LocalizationHelper::getLocationLevelLabel(es, level), QString::fromUtf8(esText));
    }
}

TEST(LocalizationHelper, undeliveredReasons)
{
    using R = UndeliverableReason;
    const AppStrings &en = *AppStrings::english();
    const AppStrings &es = *AppStrings::spanish();
    // Texts must match to the character, including the full stop that only the second reason
    // carries, in both languages.
    const std::tuple<R, const char *, const char *> cases[] = {
        {R::novalidlocationfound, "Unable to find the location associated with the notification",
         "No se puede encontrar la ubicación asociada con la notificación"},
        {R::nosettingsfound, "Unable to find the notification settings for notification.",
         "No se pueden encontrar las configuraciones de notificación para la notificación."},
        {R::endofescalationchainnodelivery, "Unable to deliver the notification to any end device",
         "No se puede entregar la notificación a ningún dispositivo final"},
        {R::swaggerGeneratedUnknown, "Unknown", "Desconocido"},
    };
    for (const auto &[reason, enText, esText] : cases) {
        EXPECT_EQ(LocalizationHelper::getUndeliveredReason(en, reason), QString::fromUtf8(enText));
        EXPECT_EQ(LocalizationHelper::getUndeliveredReason(es, reason), QString::fromUtf8(esText));
    }
}

TEST(LocalizationHelper, labReportResults)
{
    using N = LabReportNotable;
    const AppStrings &en = *AppStrings::english();
    const AppStrings &es = *AppStrings::spanish();
    // An undefined result gives an empty text, while an unknown enum value gives the word
    // "Unknown"; the two must not be merged.
    const std::tuple<N, const char *, const char *> cases[] = {
        {N::undefined, "", ""},
        {N::negative, "Negative", "Negativo"},
        {N::abnormal, "Abnormal", "Anormal"},
        {N::positive, "Positive", "Positivo"},
        {N::unremarkable, "Unremarkable", "Sin Novedades"},
        {N::swaggerGeneratedUnknown, "Unknown", "Desconocido"},
    };
    for (const auto &[notable, enText, esText] : cases) {
        EXPECT_EQ(LocalizationHelper::getLabReportResult(en, notable), QString::fromUtf8(enText));
        EXPECT_EQ(LocalizationHelper::getLabReportResult(es, notable), QString::fromUtf8(esText));
    }
}
