#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/SingleShotTimer.h"

#include <memory>
#include <optional>

// The state of a number field between a decrement and an increment arrow:
// the shown value and text, clamping, and the repetition while an arrow is
// held (one step after 300 ms, then one every increment interval). What is
// typed stands as typed until it is committed (Enter, the focus leaving, an
// arrow): only then is it clamped and the text rewritten, since a partial
// number ("1" on the way to "15") is often out of range. A typed number in
// range is reported at once. The timers are injectable, so the timing can be
// driven by a test clock.
class NumberInputPickerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue NOTIFY limitsChanged)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue NOTIFY limitsChanged)
    Q_PROPERTY(int incrementIntervalMs READ incrementIntervalMs WRITE setIncrementIntervalMs NOTIFY limitsChanged)
    Q_PROPERTY(QString zeroText READ zeroText WRITE setZeroText NOTIFY limitsChanged)
    Q_PROPERTY(int currentValue READ currentValue NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY textChanged)
    Q_PROPERTY(bool isRepeating READ isRepeating NOTIFY repeatingChanged)
public:
    static constexpr std::chrono::milliseconds initialDelay{300};

    explicit NumberInputPickerController(QObject *parent = nullptr);
    // Tests: timers on a test clock.
    NumberInputPickerController(std::unique_ptr<SingleShotTimer> initialTimer,
                                std::unique_ptr<SingleShotTimer> repeatTimer, QObject *parent = nullptr);
    ~NumberInputPickerController() override;

    // The owner's value: a different one replaces the shown value without a
    // change report.
    int value() const { return _value; }
    void setValue(int value);
    int minValue() const { return _minValue; }
    void setMinValue(int value);
    int maxValue() const { return _maxValue; }
    void setMaxValue(int value);
    // Read once, at the first press; later changes are ignored.
    int incrementIntervalMs() const { return _incrementIntervalMs; }
    void setIncrementIntervalMs(int ms);
    // Shown instead of "0"; empty means none.
    QString zeroText() const { return _zeroText.value_or(QString()); }
    void setZeroText(const QString &text);

    int currentValue() const { return _currentValue; }
    QString text() const { return _text; }
    int cursorPosition() const { return _cursor; }
    void setCursorPosition(int position) { _cursor = position; }
    bool isRepeating() const { return _repeating; }

    // What the user does.
    Q_INVOKABLE void increment()
    {
        commit();
        _validateAndUpdateValue(_currentValue + 1);
    }
    Q_INVOKABLE void decrement()
    {
        commit();
        _validateAndUpdateValue(_currentValue - 1);
    }
    // The field's text as edited: digits only; empty or unreadable counts as 0.
    Q_INVOKABLE void onTextEdited(const QString &text);
    // What was typed is taken: clamped, shown and reported.
    Q_INVOKABLE void commit();
    // Press and hold on an arrow (step +1 or -1).
    Q_INVOKABLE void pressStarted(int step);
    // The press ends: one step unless the press had started repeating.
    Q_INVOKABLE void pressReleased();
    // The press is cancelled (the pointer left, the control lost the grab).
    Q_INVOKABLE void pressCanceled();

    // Digits only, as the field accepts them.
    static QString digitsOnly(const QString &text);

signals:
    void valueChanged();
    void limitsChanged();
    void textChanged();
    void repeatingChanged();
    // Every accepted value, also one equal to the previous.
    void changed(int value);

private:
    void _setCurrentValue(int v);
    void _validateAndUpdateValue(int v);
    void _stopTimer();
    void _onInitialTimer();
    void _startRepeat();
    void _step();
    void _setRepeating(bool repeating);

    int _value = 0;
    int _minValue = 0;
    int _maxValue = 0;
    int _incrementIntervalMs = 100;
    std::optional<std::chrono::milliseconds> _incrementInterval;
    std::optional<QString> _zeroText;
    int _currentValue = 0;
    QString _text = QStringLiteral("0");
    int _cursor = 0;
    bool _repeating = false;
    // Typed and not yet committed.
    bool _editing = false;
    int _typed = 0;
    int _pressStep = 0;
    std::unique_ptr<SingleShotTimer> _initialTimer;
    std::unique_ptr<SingleShotTimer> _repeatTimer;
};
