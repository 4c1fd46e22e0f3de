/*
 * Tests the service locator's registration and lookup rules, then a handful of small core helpers.
 * The locator is static state shared by the process, so its fixture resets it before and after
 * each test. The small local classes give the locator something to hold: an interface with an
 * implementation, a plain object, and one that queries the locator from its destructor. The last
 * test needs a child process, because it observes what happens while the program exits.
 */
#include "core/AppLogLevel.h"
#include "core/EscalationDelayValueHelper.h"
#include "core/NullableStringExtensions.h"
#include "core/ServiceLocator.h"
#include "core/StorageKey.h"
#include "core/TruncateString.h"

#include <gtest/gtest.h>

namespace {
class Service
{
public:
    virtual ~Service() = default;
    virtual QString name() const = 0;
};
class ServiceImpl : public Service
{
public:
    // The name tells instances apart when a test replaces one registration with another.
    explicit ServiceImpl(QString n = QStringLiteral("impl")) : _n(std::move(n)) {}
    QString name() const override { return _n; }

private:
    QString _n;
};
class Plain
{
public:
    int id = 0;
};
} // namespace

class ServiceLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override { ServiceLocator::reset(); }
    void TearDown() override { ServiceLocator::reset(); }
};

TEST_F(ServiceLocatorTest, LazyRegistrationIsBuiltOnFirstRequestAndThenKept)
{
    // Captured by reference in the factory, so it shows when and how often the factory runs.
    int builds = 0;
    ServiceLocator::registerLazySingleton<Service>([&] {
        ++builds;
        return std::make_unique<ServiceImpl>();
    });
    EXPECT_TRUE(ServiceLocator::isRegistered<Service>());
    // Registered already counts as true although the factory has not run yet.
    EXPECT_EQ(builds, 0);
    Service &first = ServiceLocator::get<Service>();
    EXPECT_EQ(&first, &ServiceLocator::get<Service>());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(first.name(), QStringLiteral("impl"));
}

TEST_F(ServiceLocatorTest, GetOrCreateUsesARegistrationOrMakesANewObjectEachTime)
{
    // With no registration the factory runs on both calls, and its result is not stored in the
    // locator.
    auto a = ServiceLocator::getOrCreate<Plain>([] { return std::make_shared<Plain>(); });
    auto b = ServiceLocator::getOrCreate<Plain>([] { return std::make_shared<Plain>(); });
    // Both pointers are still held here, so different addresses do mean different objects.
    EXPECT_NE(a, b);
    EXPECT_FALSE(ServiceLocator::isRegistered<Plain>());

    auto registered = std::make_shared<Plain>();
    ServiceLocator::registerSingleton<Plain>(registered);
    EXPECT_EQ(ServiceLocator::getOrCreate<Plain>([] { return std::make_shared<Plain>(); }), registered);
}

TEST_F(ServiceLocatorTest, ReadOnceKeepsWhatItGotUntilReset)
{
    ServiceLocator::registerSingleton<Service>(std::make_shared<ServiceImpl>(QStringLiteral("first")));
    EXPECT_EQ(ServiceLocator::readOnce<Service>().name(), QStringLiteral("first"));
    // Replacing the registration does not change what readOnce answers, as it kept the first
    // service.
    ServiceLocator::registerSingleton<Service>(std::make_shared<ServiceImpl>(QStringLiteral("second")));
    EXPECT_EQ(ServiceLocator::readOnce<Service>().name(), QStringLiteral("first"));
    // Reset drops the registration and also the object readOnce kept; without the latter, the last
    // expectation would still see "first".
    ServiceLocator::reset();
    EXPECT_FALSE(ServiceLocator::isRegistered<Service>());
    EXPECT_FALSE(ServiceLocator::tryGet<Service>());
    ServiceLocator::registerSingleton<Service>(std::make_shared<ServiceImpl>(QStringLiteral("third")));
    EXPECT_EQ(ServiceLocator::readOnce<Service>().name(), QStringLiteral("third"));
}

// ---- Small helpers ----

TEST(SmallHelpers, IsNullOrWhitespace)
{
    EXPECT_TRUE(NullableStringExtensions::isNullOrWhitespace(std::nullopt));
    EXPECT_TRUE(NullableStringExtensions::isNullOrWhitespace(QString()));
    EXPECT_TRUE(NullableStringExtensions::isNullOrWhitespace(QStringLiteral(" \t\n ")));
    EXPECT_FALSE(NullableStringExtensions::isNullOrWhitespace(QStringLiteral(" a ")));
}

TEST(SmallHelpers, TruncateKeepsThirtyCodeUnitsAndNeverSplitsASurrogatePair)
{
    const QString thirty(30, QLatin1Char('x'));
    EXPECT_EQ(TruncateString::truncate(thirty), thirty);
    // 31 units are cut to the first 30.
    EXPECT_EQ(TruncateString::truncate(thirty + QLatin1Char('y')), thirty);
    EXPECT_EQ(TruncateString::truncate(QStringLiteral("short")), QStringLiteral("short"));

    // 29 units, then an emoji (a surrogate pair) at units 30 and 31.
    const QString pairAcross = QString(29, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x94\x94") + QLatin1Char('z');
    // A cut at 30 would keep the first half of the pair alone, so the result stops at 29 units.
    EXPECT_EQ(TruncateString::truncate(pairAcross), QString(29, QLatin1Char('x')));
    // 28 units and the pair fit exactly.
    const QString pairInside = QString(28, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x94\x94") + QLatin1Char('z');
    // 28 units plus 2 for the pair make 30, and just the trailing z is dropped.
    EXPECT_EQ(TruncateString::truncate(pairInside), pairInside.left(30));
}

TEST(SmallHelpers, EscalationDelayValueAndUnit)
{
    using U = EscalationDelayUnitType;
    // Whole minutes are given as minutes: 600 becomes 10. 90 is no multiple of 60 and stays in
    // seconds, and so does 0 although it divides evenly.
    const std::vector<std::tuple<int, int, U>> cases{
        {0, 0, U::seconds}, {45, 45, U::seconds}, {60, 1, U::minutes}, {90, 90, U::seconds}, {600, 10, U::minutes}};
    for (const auto &[seconds, value, unit] : cases) {
        const auto result = EscalationDelayValueHelper::getDelayValueAndUnit(seconds);
        EXPECT_EQ(result.first, value) << seconds;
        EXPECT_EQ(result.second, unit) << seconds;
    }
}

TEST(SmallHelpers, LevelAndStorageKeyNames)
{
    EXPECT_EQ(toString(AppLogLevel::warning), QStringLiteral("AppLogLevel.warning"));
    for (auto level : {AppLogLevel::info, AppLogLevel::warning, AppLogLevel::error, AppLogLevel::critical,
                       AppLogLevel::verbose}) {
        EXPECT_EQ(appLogLevelFromName(appLogLevelName(level)), level);
    }
    // An unknown name gives an empty result and not a default level.
    EXPECT_FALSE(appLogLevelFromName(u"debug"));

    EXPECT_EQ(toString(StorageKey::refreshToken), QStringLiteral("StorageKey.refreshToken"));
    EXPECT_EQ(toString(StorageKey::accessToken), QStringLiteral("StorageKey.accessToken"));
    EXPECT_EQ(toString(StorageKey::username), QStringLiteral("StorageKey.username"));
    EXPECT_EQ(toString(StorageKey::userDisplayName), QStringLiteral("StorageKey.userDisplayName"));
}

namespace {

// Asks the locator from its destructor, as a service that logs while it
// shuts down does.
class AsksOnTheWayOut
{
public:
    ~AsksOnTheWayOut()
    {
        // Leaves at once with code 3, without running further exit handlers, so the parent process
        // can tell this case from a normal exit with 0.
        if (ServiceLocator::isRegistered<Plain>() || ServiceLocator::tryGet<Plain>())
            std::_Exit(3);
    }
};

} // namespace

// Services still registered at exit go with the locator's static state; one
// that asks the locator then finds it empty (before, it read a map being torn
// down and the program crashed on its way out).
TEST(ServiceLocatorExitTest, AServiceThatAsksTheLocatorAtExitFindsItEmpty)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The block runs in a child process, where std::exit destroys static objects and with them the
    // locator's state. Exit code 0 also requires that none of the twenty objects dies inside the
    // loop: Plain is registered at that point, so a destructor running there would end the child
    // with 3.
    EXPECT_EXIT(
        {
            ServiceLocator::registerSingleton<Plain>(std::make_shared<Plain>());
            for (int i = 0; i < 20; ++i)
                ServiceLocator::registerSingleton<AsksOnTheWayOut>(std::make_shared<AsksOnTheWayOut>());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
