#include "core/PropertyNotifier.h"

#include <QObject>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A view model in the form the screens use: the value declared once, with its
// property's signal.
class Owner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ levelValue NOTIFY levelChanged)
    Q_PROPERTY(int always READ alwaysValue NOTIFY alwaysChanged)
public:
    PropertyNotifier<int> level{this, &Owner::levelChanged, 1};
    PropertyNotifier<int> always{this, &Owner::alwaysChanged, 1, true};

    int levelValue() const { return level.value(); }
    int alwaysValue() const { return always.value(); }

signals:
    void levelChanged();
    void alwaysChanged();
};

TEST(PropertyNotifier, EmitsThePropertySignalForANewValueOnlyAndAsTheNotifierSays)
{
    Owner owner;
    QSignalSpy level(&owner, &Owner::levelChanged);
    QSignalSpy always(&owner, &Owner::alwaysChanged);

    owner.level.setValue(1);
    EXPECT_EQ(level.count(), 0);
    owner.level.setValue(2);
    ASSERT_EQ(level.count(), 1);
    EXPECT_EQ(owner.property("level").toInt(), 2);

    // An always-notifying value tells QML of an equal value too.
    owner.always.setValue(1);
    EXPECT_EQ(always.count(), 1);
    EXPECT_EQ(level.count(), 1);

    // Disposed (the page has left), it takes no value and stays quiet.
    owner.level.dispose();
    owner.level.setValue(3);
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(owner.levelValue(), 2);
}

TEST(PropertyNotifier, TheSignalComesBeforeLaterListenersSoTheyReadTheNewValue)
{
    Owner owner;
    QList<int> order;
    QObject::connect(&owner, &Owner::levelChanged, [&] { order << owner.property("level").toInt(); });
    owner.level.addListener([&] { order << -owner.level.value(); });
    owner.level.setValue(5);
    EXPECT_EQ(order, (QList<int>{5, -5}));
}

TEST(PropertyNotifier, ARelayedNotifierSignalsUntilRemovedAndNeverAfterItsOwnerIsGone)
{
    MyValueNotifier<int> setting(0);
    auto owner = std::make_unique<Owner>();
    QSignalSpy level(owner.get(), &Owner::levelChanged);
    const auto id = PropertyNotifier<int>::relay(setting, owner.get(), &Owner::levelChanged);

    setting.setValue(1);
    EXPECT_EQ(level.count(), 1);
    setting.removeListener(id);
    setting.setValue(2);
    EXPECT_EQ(level.count(), 1);

    // Not removed before the owner goes: the setting outlives it safely (a
    // signal on the gone owner is a use after free the sanitizer build stops on).
    PropertyNotifier<int>::relay(setting, owner.get(), &Owner::levelChanged);
    int heard = 0;
    setting.addListener([&] { ++heard; });
    owner.reset();
    setting.setValue(3);
    EXPECT_EQ(heard, 1);
}

} // namespace

#include "PropertyNotifierTest.moc"
