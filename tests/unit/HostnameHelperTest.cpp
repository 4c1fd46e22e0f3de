#include "api/HostnameHelper.h"

#include <gtest/gtest.h>

namespace {

struct HostCase
{
    const char *text;
    bool valid;
};

TEST(HostnameHelperTest, AcceptsAHostWithAnOptionalPortAndNothingElse)
{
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
        {"https://example.org", false},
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
        {"::1", false},
    };
    for (const HostCase &c : cases) {
        EXPECT_EQ(HostnameHelper::isValidHost(QString::fromUtf8(c.text)), c.valid) << '"' << c.text << '"';
    }
}

TEST(HostnameHelperTest, WithoutPortKeepsTheHost)
{
    EXPECT_EQ(HostnameHelper::withoutPort(QStringLiteral("example.org:8443")), QStringLiteral("example.org"));
    EXPECT_EQ(HostnameHelper::withoutPort(QStringLiteral("example.org")), QStringLiteral("example.org"));
    EXPECT_EQ(HostnameHelper::withoutPort(QStringLiteral("[::1]:8443")), QStringLiteral("[::1]"));
    EXPECT_EQ(HostnameHelper::withoutPort(QStringLiteral("[::1]")), QStringLiteral("[::1]"));
}

} // namespace
