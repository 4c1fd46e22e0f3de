/*
 * Steps, clamps and reports the number of an input field, by typing or by holding an arrow. The
 * shown _currentValue moves first and is reported through changed; the owner's _value moves only
 * in setValue. Typed input waits in _typed until commit, which the arrows call before they step. A
 * press arms the initial timer, whose callback steps once and starts the repeat timer, and that
 * one re-arms itself until _stopTimer.
 */
#include "screens/widgets/NumberInputPickerController.h"

#include "core/QtSingleShotTimer.h"

#include <algorithm>

NumberInputPickerController::NumberInputPickerController(QObject *parent)
    : NumberInputPickerController(std::make_unique<QtSingleShotTimer>(), std::make_unique<QtSingleShotTimer>(), parent)
{
}

NumberInputPickerController::NumberInputPickerController(std::unique_ptr<SingleShotTimer> initialTimer,
                                                         std::unique_ptr<SingleShotTimer> repeatTimer,
                                                         QObject *parent)
    : QObject(parent), _initialTimer(std::move(initialTimer)), _repeatTimer(std::move(repeatTimer))
{
}

NumberInputPickerController::~NumberInputPickerController()
{
    // The timer callbacks capture this, so neither may fire after destruction.
    _initialTimer->cancel();
    _repeatTimer->cancel();
}

void NumberInputPickerController::setValue(int value)
{
    // Both numbers are compared: with _value 5 and 7 shown, setting 5 again still puts 5 back on
    // show.
    if (value == _value && value == _currentValue)
        return;
    // The owner taking a value typed in range: the text stays as typed.
    if (_editing && value == _currentValue) {
        _value = value;
        emit valueChanged();
        return;
    }
    // Drops unfinished typing, so that a later commit cannot bring the old number back over the
    // new value.
    _editing = false;
    const bool changedValue = value != _value;
    _value = value;
    _setCurrentValue(value);
    if (changedValue)
        emit valueChanged();
}

void NumberInputPickerController::setMinValue(int value)
{
    // A new limit does not touch the number shown; the next step or commit clamps it.
    if (value == _minValue)
        return;
    _minValue = value;
    emit limitsChanged();
}

void NumberInputPickerController::setMaxValue(int value)
{
    if (value == _maxValue)
        return;
    _maxValue = value;
    emit limitsChanged();
}

void NumberInputPickerController::setIncrementIntervalMs(int ms)
{
    if (ms == _incrementIntervalMs)
        return;
    _incrementIntervalMs = ms;
    emit limitsChanged();
}

void NumberInputPickerController::setZeroText(const QString &text)
{
    const std::optional<QString> next = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    if (next == _zeroText)
        return;
    _zeroText = next;
    // The value shown stays; only its text follows.
    _setCurrentValue(_currentValue);
    emit limitsChanged();
}

void NumberInputPickerController::_setCurrentValue(int v)
{
    const QString number = QString::number(v);
    const QString next = (v == 0 && _zeroText) ? *_zeroText : number;
    // Without a zero text both lengths are equal and the cursor keeps its place, cut to the new
    // length: 3 on "100" becomes 2 on "99". For a four-letter zero text, cursor 1 gives 1 + 1 - 4
    // = -2, clamped to 0.
    const int offset = _cursor + int(number.size()) - int(next.size());
    _text = next;
    _currentValue = v;
    _cursor = std::clamp(offset, 0, int(next.size()));
    emit textChanged();
}

void NumberInputPickerController::_validateAndUpdateValue(int v)
{
    // Gives a defined result even while the minimum exceeds the maximum, as can happen between
    // setting one and the other; std::clamp would not.
    const int clamped = v < _minValue ? _minValue : (v > _maxValue ? _maxValue : v);
    _setCurrentValue(clamped);
    emit changed(clamped);
}

QString NumberInputPickerController::digitsOnly(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A minus sign is dropped too, so "-12" reads as 12.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    }
    return out;
}

void NumberInputPickerController::onTextEdited(const QString &text)
{
    bool ok = false;
    // Long digit strings overflow int: they read as the maximum.
    const qlonglong parsed = digitsOnly(text).toLongLong(&ok);
    // Ten nines still parse and are clamped to INT_MAX; twenty do not, and the second branch gives
    // the same. An empty text stays 0.
    int v = 0;
    if (ok)
        v = int(std::clamp<qlonglong>(parsed, qlonglong(INT_MIN), qlonglong(INT_MAX)));
    else if (!digitsOnly(text).isEmpty())
        v = INT_MAX;
    _editing = true;
    _typed = v;
    // Set without textChanged, so the field is not rewritten during typing.
    _text = digitsOnly(text);
    // With a range of 10 to 20, "1" waits in _typed while the old value stands, and "15" is
    // reported at once.
    if (v >= _minValue && v <= _maxValue) {
        _currentValue = v;
        emit changed(v);
    }
}

void NumberInputPickerController::commit()
{
    // Without pending typing nothing is reported, so repeated commits are harmless.
    if (!_editing)
        return;
    _editing = false;
    _validateAndUpdateValue(_typed);
}

void NumberInputPickerController::pressStarted(int step)
{
    // The step then counts from what was typed: 12 with a maximum of 10 becomes 10, and an arrow
    // down gives 9.
    commit();
    if (!_incrementInterval)
        _incrementInterval = std::chrono::milliseconds(std::max(1, _incrementIntervalMs));
    // Only the sign of the step counts; a stored 0 means no press is active.
    _pressStep = step < 0 ? -1 : 1;
    _initialTimer->cancel();
    _initialTimer->start(initialDelay, [this] { _onInitialTimer(); });
}

void NumberInputPickerController::pressReleased()
{
    // Both are read before _stopTimer resets them.
    const bool wasRepeating = _repeating;
    const int step = _pressStep;
    _stopTimer();
    // A release is a click of the arrow, which does nothing after a repetition.
    if (!wasRepeating && step != 0)
        _validateAndUpdateValue(_currentValue + step);
}

void NumberInputPickerController::pressCanceled()
{
    _stopTimer();
}

void NumberInputPickerController::_stopTimer()
{
    _setRepeating(false);
    _pressStep = 0;
    _initialTimer->cancel();
    _repeatTimer->cancel();
}

void NumberInputPickerController::_onInitialTimer()
{
    _initialTimer->cancel();
    // With an interval of 100 ms, a hold of 650 ms steps at 300, 400, 500 and 600 ms, and the
    // release adds none.
    _step();
    _setRepeating(true);
    _repeatTimer->cancel();
    _startRepeat();
}

void NumberInputPickerController::_startRepeat()
{
    // The interval is set by then, since pressStarted fills it before arming the first timer.
    _repeatTimer->start(*_incrementInterval, [this] {
        // Restarted first, so the period does not drift by the step's work.
        _startRepeat();
        _step();
    });
}

void NumberInputPickerController::_step()
{
    // At a limit the number stays put, but changed is still emitted on each tick.
    _validateAndUpdateValue(_currentValue + _pressStep);
}

void NumberInputPickerController::_setRepeating(bool repeating)
{
    if (repeating == _repeating)
        return;
    _repeating = repeating;
    emit repeatingChanged();
}
