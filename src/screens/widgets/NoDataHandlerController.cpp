/*
 * Works out what to display from the stored state and the compact flag whenever a property is
 * read. Nothing derived is cached, so a setter just stores its value and emits the one signal the
 * properties share.
 */
#include "screens/widgets/NoDataHandlerController.h"

#include "core/LocalizationHelper.h"

NoDataHandlerController::NoDataHandlerController(QObject *parent) : QObject(parent) {}

void NoDataHandlerController::setState(const QmlDataState &state)
{
    _state = state;
    emit changed();
}

void NoDataHandlerController::setIsCompact(bool compact)
{
    if (_isCompact == compact)
        return;
    _isCompact = compact;
    emit changed();
}

NoDataHandlerController::Display NoDataHandlerController::display() const
{
    // An error wins over data: a state holding both shows the error.
    if (_state.hasError())
        return Display::Error;
    return _state.hasData() ? Display::Empty : Display::Progress;
}

QString NoDataHandlerController::message() const
{
    if (display() != Display::Error)
        return QString();
    return LocalizationHelper::getDisplayErrorFromState(_state.toDataState());
}

bool NoDataHandlerController::showsNetworkVisual() const
{
    // For example, 503 gives the picture, while 500 or the compact form leaves the message alone.
    return display() == Display::Error && !_isCompact && isNetworkErrorCode(_state.statusCode());
}

bool NoDataHandlerController::isNetworkErrorCode(int statusCode)
{
    return statusCode == 499 || statusCode == 502 || statusCode == 503 || statusCode == 504;
}
