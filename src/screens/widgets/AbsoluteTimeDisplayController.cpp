#include "screens/widgets/AbsoluteTimeDisplayController.h"

#include "core/DateTimeHelper.h"

AbsoluteTimeDisplayController::AbsoluteTimeDisplayController(QObject *parent) : QObject(parent) {}

void AbsoluteTimeDisplayController::setTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    if (local == _time && local.isValid() == _time.isValid())
        return;
    _time = local;
    // Worked out once: an absolute display keeps its text until it is given a new time.
    _text = _time.isValid() ? DateTimeHelper::getFormattedTime(_time) : QString();
    _fullText = _time.isValid() ? DateTimeHelper::getFullDateTimeWithSeconds(_time) : QString();
    emit textChanged();
}
