/*
 * Checks the registry that shares objects by type name and optional suffix and counts their
 * holders. A first getOrCreate for a key builds the object, later ones add a hold, and the release
 * that brings the count to zero calls dispose and forgets the key. The fixture resets the service
 * locator around each test, so neither registry entries nor the recording logger carry over. The
 * last two tests use the same counting to show when a shared periodic updater ticks and stops.
 */
#include "core/GlobalTimeDisplayUpdater.h"
#include "core/Logger.h"
#include "core/ResourceMgr.h"
#include "core/ServiceLocator.h"
#include "support/EventLoopFlush.h"
#include "support/RecordingLogger.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

class CountingRepo : public SharedRes
{
public:
    void dispose() override { ++disposals; }
    int disposals = 0;
};

class OtherRepo : public SharedRes
{
public:
    void dispose() override {}
};

class ResourceMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry goes with the reset, so counts start at zero. The logger is registered
        // afterwards because the reset would drop it too.
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override { ServiceLocator::reset(); }

    static std::shared_ptr<CountingRepo> acquire(const std::optional<QString> &suffix = std::nullopt)
    {
        // The key starts with the type name; a suffix is added after a space, as in "CountingRepo
        // loc-1".
        return ResourceMgr::instance().getOrCreate<CountingRepo>([] { return std::make_shared<CountingRepo>(); },
                                                                 suffix);
    }

    std::shared_ptr<testsupport::RecordingLogger> logger;
};

TEST_F(ResourceMgrTest, SameKeyIsOneObjectDisposedAtTheLastRelease)
{
    auto a = acquire();
    auto b = acquire();
    ASSERT_EQ(a, b);
    EXPECT_EQ(a->resourceKey(), QStringLiteral("CountingRepo"));
    a->release();
    EXPECT_EQ(a->disposals, 0);
    b->release();
    // The shared_ptr still held here keeps the disposed object alive, so its counter can be read
    // after the registry has let go of it.
    EXPECT_EQ(a->disposals, 1);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("CountingRepo")), 0);
    EXPECT_NE(acquire(), a) << "a later request builds a new object";
}

TEST_F(ResourceMgrTest, SuffixesMakeSeparateObjectsAndTypesDoNotCollide)
{
    auto one = acquire(QStringLiteral("loc-1"));
    auto two = acquire(QStringLiteral("loc-2"));
    auto other = ResourceMgr::instance().getOrCreate<OtherRepo>([] { return std::make_shared<OtherRepo>(); },
                                                                QStringLiteral("loc-1"));
    EXPECT_NE(one, two);
    EXPECT_EQ(one->resourceKey(), QStringLiteral("CountingRepo loc-1"));
    EXPECT_EQ(two->resourceKey(), QStringLiteral("CountingRepo loc-2"));
    EXPECT_EQ(other->resourceKey(), QStringLiteral("OtherRepo loc-1"));
}

TEST_F(ResourceMgrTest, ReleaseAfterDisposalLogsAndDoesNotDisposeAgain)
{
    auto repo = acquire();
    repo->release();
    repo->release();
    EXPECT_EQ(repo->disposals, 1);
    ASSERT_EQ(logger->records.size(), 1);
    const auto &record = logger->records.first();
    EXPECT_EQ(record.message,
              QStringLiteral("Unsubscribing repository does not exist but is expected to. {repoKey} {repoType}"));
    // Both arguments read alike because a key without a suffix is just the type name.
    EXPECT_EQ(record.messageArgs, (QStringList{QStringLiteral("CountingRepo"), QStringLiteral("CountingRepo")}));
    EXPECT_EQ(record.level, AppLogLevel::error);
}

TEST_F(ResourceMgrTest, StaleHolderCannotReleaseTheReplacementUnderTheSameKey)
{
    auto old = acquire();
    old->release(); // disposed and forgotten
    auto replacement = acquire();
    // The release must be matched by object and not by key alone: a lookup by key would find the
    // replacement and bring its count from 1 to 0.
    old->release(); // a stray release by the old holder
    EXPECT_EQ(replacement->disposals, 0);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("CountingRepo")), 1);
    EXPECT_EQ(logger->records.size(), 1);
    replacement->release();
    EXPECT_EQ(replacement->disposals, 1);
}

TEST_F(ResourceMgrTest, AHolderReleasesToTheRegistryItCameFromAfterAReset)
{
    auto repo = acquire();
    ServiceLocator::reset();
    ServiceLocator::registerSingleton<Logger>(logger);
    auto fresh = acquire();
    EXPECT_NE(fresh, repo);
    // Counted down in the registry that made repo. Going through instance() would find fresh under
    // the same key, and either log an error or dispose the wrong object.
    repo->release();
    EXPECT_EQ(repo->disposals, 1);
    EXPECT_EQ(fresh->disposals, 0);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("CountingRepo")), 1);
    EXPECT_TRUE(logger->records.isEmpty());
    fresh->release();
}

TEST_F(ResourceMgrTest, NullFromCreateRegistersNothing)
{
    auto none = ResourceMgr::instance().getOrCreate<CountingRepo>([] { return std::shared_ptr<CountingRepo>(); });
    EXPECT_FALSE(none);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("CountingRepo")), 0);
}

TEST_F(ResourceMgrTest, DisposeMayReleaseOtherResources)
{
    class Parent : public SharedRes
    {
    public:
        // Runs while getOrCreate is still building Parent, so the registry must also allow a
        // nested request from inside the create callback.
        std::shared_ptr<CountingRepo> child = acquire();
        void dispose() override { child->release(); }
    };
    auto parent = ResourceMgr::instance().getOrCreate<Parent>([] { return std::make_shared<Parent>(); });
    // Taken before the release, so that the child can be inspected after both objects have been
    // disposed.
    auto child = parent->child;
    parent->release();
    EXPECT_EQ(child->disposals, 1);
}

// ---- GlobalTimeDisplayUpdater ----

TEST_F(ResourceMgrTest, TimeDisplayUpdaterIsSharedAndTicksEveryFiveSeconds)
{
    auto a = GlobalTimeDisplayUpdater::acquire();
    auto b = GlobalTimeDisplayUpdater::acquire();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->interval(), 5000ms);
    EXPECT_TRUE(a->isTicking());
    a->release();
    EXPECT_TRUE(b->isTicking());
    b->release();
    EXPECT_FALSE(a->isTicking());
}

TEST_F(ResourceMgrTest, TimeDisplayUpdaterTicksOnlyUntilTheLastRelease)
{
    // The same registry key as acquire(), with a short period.
    auto updater = ResourceMgr::instance().getOrCreate<GlobalTimeDisplayUpdater>(
        [] { return std::make_shared<GlobalTimeDisplayUpdater>(20ms); });
    int ticks = 0;
    bool done = false;
    auto sub = updater->stream().listen([&](const auto &) { ++ticks; }, [&] { done = true; });
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(ticks, 0) << "unseeded: no event before the first period";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));

    int lateTicks = 0;
    auto late = updater->stream().listen([&](const auto &) { ++lateTicks; });
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(lateTicks, 1) << "a new listener gets the last tick at once";

    // This request adds a second hold on the same object, which is why two releases follow; the
    // stream is done after the second.
    EXPECT_EQ(GlobalTimeDisplayUpdater::acquire(), updater);
    updater->release();
    updater->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_FALSE(updater->isTicking());
}
