/*
 * Table-driven checks of how a typed server address is judged, cut down to its host, and expanded
 * into the set-up addresses to probe. The functions under test are static and keep nothing between
 * calls here, so each row stands alone. The three tests share the same input forms: bare names,
 * IPv4 and IPv6 addresses, with or without a scheme and a port.
 */
#include "api/HostnameHelper.h"

#include <gtest/gtest.h>

namespace {

struct HostCase
{
    // UTF-8 bytes; some rows hold characters outside ASCII.
    const char *text;
    bool valid;
};

TEST(HostnameHelperTest, AcceptsAHostWithAnOptionalPortAndNothingElse)
{
    // A port must be a number from 1 to 65535. An http or https scheme in either case may lead,
    // and a lone slash may end such an address, but a path, query, fragment or user part is
    // refused. Without brackets "fe80::1:8080" counts as valid because the whole text is an IPv6
    // address, 8080 being its last group.
    const HostCase cases[] = {
        {"example.org", true},
        {"notify.hospital-3.example", true},
        {"server_1", true},
        {"example.org.", true},
        {"10.2.3.4", true},
        {"10.2.3.4:8443", true},
        {"example.org:1", true},
        {"example.org:65535", true},
        {"[::1]", true},
        {"[fe80::1]:443", true},
        {"bücher.example", true},
        {"", false},
        {"example.org:", false},
        {"example.org:0", false},
        {"example.org:65536", false},
        {"example.org:80:90", false},
        {"example.org:http", false},
        {"https://example.org", true},
        {"HTTP://example.org:8080/", true},
        {"http://[::1]:5888", true},
        {"ftp://example.org", false},
        {"https://", false},
        {"http://example.org/setup", false},
        {"example.org/setup", false},
        {"example.org?x=1", false},
        {"example.org#top", false},
        {"user@example.org", false},
        {"user:pw@example.org", false},
        {"exa mple.org", false},
        {"example.org\t", false},
        {"exam\nple.org", false},
        {"example.org\xC2\xA0", false}, // no-break space
        {"ex%41mple.org", false},
        {"ex\\ample.org", false},
        {"example\xEF\xBC\x8F" "x.org", false}, // fullwidth solidus
        {".example.org", false},
        {"example..org", false},
        {"[::1", false},
        {"[example.org]", false},
        {"::1", true},
        {"fe80::1:8080", true},
        {"::1]", false},
    };
    for (const HostCase &c : cases) {
        EXPECT_EQ(HostnameHelper::isValidHost(QString::fromUtf8(c.text)), c.valid) << '"' << c.text << '"';
    }
}

TEST(HostnameHelperTest, HostOnlyDropsTheSchemeAndThePort)
{
    EXPECT_EQ(HostnameHelper::hostOnly(QStringLiteral("example.org:8443")), QStringLiteral("example.org"));
    EXPECT_EQ(HostnameHelper::hostOnly(QStringLiteral("https://example.org")), QStringLiteral("example.org"));
    EXPECT_EQ(HostnameHelper::hostOnly(QStringLiteral("[::1]:8443")), QStringLiteral("[::1]"));
    // A bare IPv6 address gains the brackets that a URL requires around it.
    EXPECT_EQ(HostnameHelper::hostOnly(QStringLiteral("::1")), QStringLiteral("[::1]"));
}

// The set-up addresses probed for what was typed: all four for a bare host,
// those of the typed scheme or port otherwise.
TEST(HostnameHelperTest, SetupCandidatesFitTheSchemeAndPortTyped)
{
    const auto at = [](const char *base) { return QString::fromLatin1(base) + QStringLiteral("/setup-configuration"); };
    const struct
    {
        const char *text;
        QStringList candidates;
    } cases[] = {
        {"h.example", {at("https://h.example"), at("http://h.example:8080"), at("https://h.example:7888"),
                       at("http://h.example:5888")}},
        {"::1", {at("https://[::1]"), at("http://[::1]:8080"), at("https://[::1]:7888"), at("http://[::1]:5888")}},
        {"h.example:5888", {at("http://h.example:5888")}},
        {"h.example:7888", {at("https://h.example:7888")}},
        {"h.example:443", {at("https://h.example")}},
        {"h.example:8443", {at("https://h.example:8443")}},
        {"http://h.example", {at("http://h.example:8080"), at("http://h.example:5888")}},
        {"https://h.example", {at("https://h.example"), at("https://h.example:7888")}},
        {"http://h.example:9000", {at("http://h.example:9000")}},
        {"https://[fe80::1]:5888", {at("https://[fe80::1]:5888")}},
        {"h.example/x", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostnameHelper::setupCandidates(QString::fromLatin1(c.text)), c.candidates) << c.text;
}

} // namespace
