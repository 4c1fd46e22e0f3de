/*
 * Checks how a request turns its base address, path and query into the final URL, comparing the
 * fully encoded text.
 */
#include "api/rest/RestRequest.h"

#include <gtest/gtest.h>

namespace {

struct JoinCase
{
    const char *base;
    const char *path;
    const char *url;
};

} // namespace

TEST(RestRequestTest, PathIsJoinedToTheBaseAddressPath)
{
    // One trailing slash of the base is dropped before the path is appended, so /ns/ and /ns give
    // the same URL, while /a/b// keeps one slash and yields /a/b//x.
    const JoinCase cases[] = {
        {"http://h:8080/ns/", "/notifications/my", "http://h:8080/ns/notifications/my"},
        {"http://h:8080/ns", "/notifications/my", "http://h:8080/ns/notifications/my"},
        {"http://h:8080", "/notifications/my", "http://h:8080/notifications/my"},
        {"https://h/a/b//", "/x", "https://h/a/b//x"},
        {"http://h/ns%20x/", "/x", "http://h/ns%20x/x"},
        {"", "/notifications/my", "/notifications/my"},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.base);
        RestRequest request;
        request.baseUrl = QUrl(c.base);
        request.path = c.path;
        EXPECT_EQ(request.url().toString(QUrl::FullyEncoded).toStdString(), c.url);
    }
}

TEST(RestRequestTest, QueryValuesAreFullyEncodedAndNoneIsLeftOut)
{
    RestRequest request;
    request.baseUrl = QUrl("http://h");
    request.path = "/sounds/7";
    // A value of nullopt leaves out its name as well, and + becomes %2B so that it cannot be read
    // as a space.
    request.query = {{"newName", QStringLiteral("a+b c&d=e/ñ")}, {"skipped", std::nullopt}, {"n", QStringLiteral("1")}};
    EXPECT_EQ(request.url().toString(QUrl::FullyEncoded).toStdString(),
              "http://h/sounds/7?newName=a%2Bb%20c%26d%3De%2F%C3%B1&n=1");
}
