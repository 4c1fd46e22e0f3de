/*
 * Checks which transport a broker scheme selects: TLS, plain TCP, or none at all. Each table row
 * is one scheme with its expected result.
 */
#include "api/mqtt/NotificationMqttClient.h"

#include <gtest/gtest.h>

namespace {

using Transport = NotificationMqttClient::BrokerTransport;

struct SchemeCase
{
    const char *scheme;
    // Empty when the scheme must be refused.
    std::optional<Transport> transport;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the failing row. The
// quotes make an empty scheme or a trailing blank visible.
void PrintTo(const SchemeCase &c, std::ostream *out)
{
    *out << '"' << c.scheme << '"';
}

class BrokerScheme : public ::testing::TestWithParam<SchemeCase>
{
};

TEST_P(BrokerScheme, ChoosesTlsPlainTcpOrNothing)
{
    const SchemeCase &c = GetParam();
    EXPECT_EQ(NotificationMqttClient::transportForScheme(QString::fromLatin1(c.scheme)), c.transport);
}

// Letter case is ignored but the scheme is otherwise matched whole and untrimmed: "MQTTS" selects
// TLS, while "mqtts " with its trailing blank selects nothing.
INSTANTIATE_TEST_SUITE_P(Cases, BrokerScheme,
                         ::testing::Values(SchemeCase{"tls", Transport::tls},
                                           SchemeCase{"ssl", Transport::tls},
                                           SchemeCase{"mqtts", Transport::tls},
                                           SchemeCase{"MQTTS", Transport::tls},
                                           SchemeCase{"tcp", Transport::plainTcp},
                                           SchemeCase{"mqtt", Transport::plainTcp},
                                           // Misspelt, unsupported or missing: never plain by default.
                                           SchemeCase{"tsl", std::nullopt},
                                           SchemeCase{"ssl2", std::nullopt},
                                           SchemeCase{"mqtts ", std::nullopt},
                                           SchemeCase{"wss", std::nullopt},
                                           SchemeCase{"http", std::nullopt},
                                           SchemeCase{"", std::nullopt}));

} // namespace
