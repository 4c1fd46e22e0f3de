/*
 * Drives a NumberInputPickerController through its two inputs, arrow presses and typed text, and
 * checks the number, the shown text and the values it reports. Pressing starts one timer for the
 * hold delay; once that ends, a second one repeats the step until release. Typed text is kept
 * until commit() or an arrow press clamps it to the limits. Values set by the owner are shown
 * without being reported.
 */
#include "screens/widgets/NumberInputPickerController.h"
#include "support/ManualTimer.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::ManualClock;
using testsupport::ManualTimer;

namespace {

class NumberInputPickerControllerTest : public ::testing::Test
{
protected:
    NumberInputPickerControllerTest()
    {
        auto initial = std::make_unique<ManualTimer>(clock);
        auto repeat = std::make_unique<ManualTimer>(clock);
        // Raw pointers are taken before the moves, since the picker owns both timers from then on.
        initialTimer = initial.get();
        repeatTimer = repeat.get();
        picker = std::make_unique<NumberInputPickerController>(std::move(initial), std::move(repeat));
        picker->setMinValue(0);
        picker->setMaxValue(720);
        picker->setIncrementIntervalMs(100);
        // Connected after the limits are set, so reported starts empty and holds just what the
        // test itself causes.
        QObject::connect(picker.get(), &NumberInputPickerController::changed, [this](int v) { reported.push_back(v); });
    }

    // Moves the shared clock on a millisecond at a time, firing both timers
    // as they fall due.
    void advance(std::chrono::milliseconds step)
    {
        // The clock is shared, so the first call moves it and the second, with 0 ms, just lets the
        // repeat timer fire if it has come due. Going by single milliseconds keeps a repeat timer
        // that starts in the middle of a step on time: started at 300 ms, it fires at 400 and 500
        // ms.
        for (auto i = 0ms; i < step; ++i) {
            initialTimer->advance(1ms);
            repeatTimer->advance(0ms);
        }
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ManualTimer *initialTimer = nullptr;
    ManualTimer *repeatTimer = nullptr;
    std::unique_ptr<NumberInputPickerController> picker;
    std::vector<int> reported;
};

TEST_F(NumberInputPickerControllerTest, AClickStepsOnce)
{
    picker->setValue(5);
    picker->pressStarted(1);
    // 120 ms is shorter than the 300 ms hold delay, so the step is made by the release.
    advance(120ms);
    picker->pressReleased();
    EXPECT_EQ(picker->currentValue(), 6);
    EXPECT_EQ(picker->text(), QStringLiteral("6"));
    EXPECT_EQ(reported, std::vector<int>{6});
    EXPECT_FALSE(initialTimer->isActive());
}

TEST_F(NumberInputPickerControllerTest, HoldingRepeatsAtTheIntervalAndReleaseAddsNoStep)
{
    picker->setValue(5);
    picker->pressStarted(1);
    advance(299ms);
    EXPECT_TRUE(reported.empty());
    advance(1ms);
    EXPECT_EQ(reported, std::vector<int>{6});
    EXPECT_TRUE(picker->isRepeating());
    // The steps fall at 300, 400, 500 and 600 ms, giving 6, 7, 8 and 9; the release at 650 ms adds
    // none because the press has already repeated.
    advance(350ms); // 650 ms after the press
    picker->pressReleased();
    EXPECT_EQ(reported, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_FALSE(picker->isRepeating());
    EXPECT_FALSE(repeatTimer->isActive());
    advance(500ms);
    EXPECT_EQ(picker->currentValue(), 9);

    // A cancelled press makes no step at all.
    picker->pressStarted(-1);
    advance(100ms);
    picker->pressCanceled();
    advance(500ms);
    EXPECT_EQ(picker->currentValue(), 9);
}

TEST_F(NumberInputPickerControllerTest, TheLimitIsKeptAndStillReported)
{
    picker->setValue(720);
    picker->pressStarted(1);
    picker->pressReleased();
    // The first click reports 720 once. Holding for 500 ms then reports at 300, 400 and 500 ms,
    // which makes four, although the value cannot rise.
    picker->pressStarted(1);
    advance(500ms);
    picker->pressReleased();
    EXPECT_EQ(picker->currentValue(), 720);
    EXPECT_EQ(reported, (std::vector<int>{720, 720, 720, 720}));
}

struct TypingCase
{
    const char *name;
    int minValue = 0;
    QString zeroText = {};
    // Each text the field holds as typed, one after the other.
    QStringList typed;
    // Reported while typing: only numbers in range.
    std::vector<int> reportedWhileTyping;
    QString shownOnCommit;
    int reportedOnCommit;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in a failure, where
// it would otherwise print the bytes of the struct.
void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << c.name;
}

class NumberInputPickerTypingTest : public NumberInputPickerControllerTest,
                                    public ::testing::WithParamInterface<TypingCase>
{
};

// What is typed stands as typed, however far out of range on the way, until
// it is committed: then it is clamped, shown and reported.
TEST_P(NumberInputPickerTypingTest, TypedTextStandsUntilCommittedThenIsClamped)
{
    const TypingCase &c = GetParam();
    picker->setMinValue(c.minValue);
    picker->setZeroText(c.zeroText);
    picker->setValue(5);
    QSignalSpy rewritten(picker.get(), &NumberInputPickerController::textChanged);
    for (const QString &text : c.typed)
        picker->onTextEdited(text);
    EXPECT_EQ(rewritten.count(), 0) << "the field's text is not rewritten while typed";
    EXPECT_EQ(picker->text(), NumberInputPickerController::digitsOnly(c.typed.last()));
    EXPECT_EQ(reported, c.reportedWhileTyping);
    picker->commit();
    EXPECT_EQ(picker->text(), c.shownOnCommit);
    // back() on an empty vector is undefined, so stop first if nothing was reported.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), c.reportedOnCommit);
    // Committed once: a second commit changes nothing.
    const auto before = reported.size();
    picker->commit();
    EXPECT_EQ(reported.size(), before);
}

// With the maximum of 720, typing 9, 99, 999 reports 9 and 99, then the commit gives 720. A
// cleared field counts as 0: reported at once with minimum 0, but silent with minimum 1 until the
// commit raises it to 1. The huge number does not fit an int and still ends at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberInputPickerTypingTest,
    ::testing::Values(TypingCase{.name = "AboveTheMaximum",
                                 .typed = {QStringLiteral("9"), QStringLiteral("99"), QStringLiteral("999")},
                                 .reportedWhileTyping = {9, 99},
                                 .shownOnCommit = QStringLiteral("720"),
                                 .reportedOnCommit = 720},
                      TypingCase{.name = "OnTheWayThroughNumbersBelowTheMinimum",
                                 .minValue = 3,
                                 .typed = {QStringLiteral("1"), QStringLiteral("15")},
                                 .reportedWhileTyping = {15},
                                 .shownOnCommit = QStringLiteral("15"),
                                 .reportedOnCommit = 15},
                      TypingCase{.name = "ClearedWithMinimum1",
                                 .minValue = 1,
                                 .typed = {QString()},
                                 .reportedWhileTyping = {},
                                 .shownOnCommit = QStringLiteral("1"),
                                 .reportedOnCommit = 1},
                      TypingCase{.name = "ClearedShowsZeroText",
                                 .zeroText = QStringLiteral("Default"),
                                 .typed = {QString()},
                                 .reportedWhileTyping = {0},
                                 .shownOnCommit = QStringLiteral("Default"),
                                 .reportedOnCommit = 0},
                      TypingCase{.name = "NonDigitsAreDropped",
                                 .typed = {QStringLiteral("4a2")},
                                 .reportedWhileTyping = {42},
                                 .shownOnCommit = QStringLiteral("42"),
                                 .reportedOnCommit = 42},
                      TypingCase{.name = "HugeNumber",
                                 .typed = {QStringLiteral("99999999999999999999")},
                                 .reportedWhileTyping = {},
                                 .shownOnCommit = QStringLiteral("720"),
                                 .reportedOnCommit = 720}),
    [](const auto &info) { return std::string(info.param.name); });

// An arrow pressed after typing steps from the typed number, clamped first.
TEST_F(NumberInputPickerControllerTest, AnArrowCommitsWhatWasTypedAndStepsFromIt)
{
    picker->setValue(5);
    picker->onTextEdited(QStringLiteral("900"));
    // 900 is clamped to 720 and reported before the step, so the arrow goes from 720 to 719 rather
    // than from 900 or from the old 5.
    picker->pressStarted(-1);
    picker->pressReleased();
    EXPECT_EQ(picker->text(), QStringLiteral("719"));
    EXPECT_EQ(reported, (std::vector<int>{720, 719}));
}

TEST_F(NumberInputPickerControllerTest, TheOwnersValueReplacesTheShownValueSilentlyAndKeepsTheCursor)
{
    picker->setValue(123);
    picker->setCursorPosition(2);
    picker->setValue(45);
    EXPECT_EQ(picker->text(), QStringLiteral("45"));
    EXPECT_EQ(picker->cursorPosition(), 2);
    // The cursor stood at 2 but "7" has one character, so it is clamped to 1.
    picker->setValue(7);
    EXPECT_EQ(picker->cursorPosition(), 1);
    EXPECT_TRUE(reported.empty());

    picker->setZeroText(QStringLiteral("None"));
    picker->setCursorPosition(1);
    picker->setValue(0);
    EXPECT_EQ(picker->text(), QStringLiteral("None"));
    // Offset 1 plus the length of "0" minus that of "None", clamped.
    EXPECT_EQ(picker->cursorPosition(), 0);
}

} // namespace
