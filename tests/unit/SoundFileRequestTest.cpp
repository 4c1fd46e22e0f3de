/*
 * Checks the request that stands between code wanting a sound file and the dialog that picks one.
 * Calling the chooser looks up the documents folder, hands it to the callback that opens the
 * dialog, and leaves a task that waits for answer(). One request is open at a time, so a newer one
 * ends the older with no value. The path provider comes from the service locator and must be
 * registered before the chooser is called.
 */
#include "core/Completer.h"
#include "core/PathProviderMgr.h"
#include "core/ServiceLocator.h"
#include "screens/sounds/SoundFileRequest.h"
#include "support/FixedPathProviderMgr.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

// Answers the documents folder only when told to.
class LaterPathProviderMgr : public PathProviderMgr
{
public:
    // The task stays suspended until the test completes path, which lets the test destroy the
    // request in between.
    QCoro::Task<QString> getAppDocumentsPath() override { return path.future(); }
    Completer<QString> path;
};

class SoundFileRequestTest : public ::testing::Test
{
protected:
    // The locator is shared by the whole process; a provider left in it would reach the next test.
    void TearDown() override { ServiceLocator::reset(); }
};

TEST_F(SoundFileRequestTest, OpensInTheDocumentsFolderAndANewRequestCancelsTheOpenOne)
{
    ServiceLocator::reset();
    ServiceLocator::registerLazySingleton<PathProviderMgr>(
        [] { return std::make_shared<testsupport::FixedPathProviderMgr>(QStringLiteral("/tmp/korimba-docs")); });
    std::vector<QUrl> asked;
    SoundFileRequest request([&](const QUrl &folder) { asked.push_back(folder); });
    auto choose = request.chooser();

    // The fixed provider answers at once and a QCoro task runs until its first real wait, so the
    // callback has been called by the time choose() returns.
    auto first = choose();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), QUrl::fromLocalFile(QStringLiteral("/tmp/korimba-docs")));
    // Nobody has answered the first request yet. It must still finish, with nullopt, or its caller
    // would wait forever.
    auto second = choose();
    EXPECT_EQ(QCoro::waitFor(first), std::nullopt);
    request.answer(QStringLiteral("file:///tmp/korimba-docs/bell.wav"));
    EXPECT_EQ(QCoro::waitFor(second), std::optional<QString>(QStringLiteral("/tmp/korimba-docs/bell.wav")));
}

TEST_F(SoundFileRequestTest, AScreenGoneBeforeTheFolderIsKnownOpensNoDialog)
{
    ServiceLocator::reset();
    auto provider = std::make_shared<LaterPathProviderMgr>();
    // The lambda shares the test's own object, so completing path below wakes the very task that
    // the request waits on.
    ServiceLocator::registerLazySingleton<PathProviderMgr>([provider] { return provider; });
    int asked = 0;
    auto request = std::make_unique<SoundFileRequest>([&](const QUrl &) { ++asked; });
    auto pick = request->chooser()();
    request.reset();
    // The folder arrives after the request is gone. The resumed task must not touch the destroyed
    // request or its callback; it just ends with nullopt.
    provider->path.complete(QStringLiteral("/tmp/korimba-docs"));
    EXPECT_EQ(QCoro::waitFor(pick), std::nullopt);
    EXPECT_EQ(asked, 0);
}

} // namespace
