/*
 * Takes a typed host name through discovery of its services, stores the resulting connection info
 * and leaves the screen. Typing, connecting and leaving share the counter _discovery: connect
 * takes a number before it waits and drops the answer if the counter has moved on. The connection
 * info is saved only after a successful setup, while other results become a message in state
 * through _onResult.
 */
#include "screens/hostnameconfig/HostnameConfigVM.h"

#include "api/ApiMgr.h"
#include "api/ApiSetupResult.h"
#include "app/logging/LogMgr.h"
#include "app/routing/NavigationMgr.h"
#include "core/AppStrings.h"
#include "core/LocalizationInitializer.h"

#include <QPointer>

HostnameConfigVM::HostnameConfigVM(QObject *parent) : QObject(parent)
{
    // Fills the field with the stored host name and also ends the loading value that state starts
    // with.
    _onUpdateHostname(_connectionInfoStorage.connectionInfo().hostname);
}

HostnameConfigVM::~HostnameConfigVM()
{
    _abandonDiscovery();
}

void HostnameConfigVM::_onUpdateHostname(const QString &text)
{
    // What was found for other text must not come into use.
    if (text != _hostname.value())
        _abandonDiscovery();
    _hostname.setValue(text);
    state.setValue(DataState<bool>({.data = !text.isEmpty()}));
}

void HostnameConfigVM::_setErrorState(const QString &message, int statusCode)
{
    // Data goes along with the message because canSave reads it: a host name that is still typed
    // can be tried again after a failure.
    state.setValue(DataState<bool>({.error = message, .statusCode = statusCode, .data = !_hostname.value().isEmpty()}));
}

void HostnameConfigVM::onConnectClicked()
{
    // The returned task is dropped: a QCoro task starts at once and runs on by itself, so the
    // click does not wait for it.
    connect();
}

QCoro::Task<void> HostnameConfigVM::connect()
{
    // This object can be destroyed while the coroutine waits; self is then null and must be tested
    // before any member is read.
    QPointer<HostnameConfigVM> self(this);
    state.setValue(DataState<bool>::loading());
    const QString host = _hostname.value();
    // If this run takes number 4 and the user then types other text, _abandonDiscovery moves the
    // counter to 5 and the answer to 4 is dropped below.
    const quint64 discovery = ++_discovery;
    _discovering = true;
    const ApiSetupResult result = co_await ApiMgr::instance().trySetupApis(host, this);
    if (!self || state.isDisposed() || discovery != _discovery)
        co_return;
    _discovering = false;
    const auto kind = result.error ? std::optional(result.error->kind) : std::nullopt;
    if (kind == ApiSetupError::Kind::superseded || kind == ApiSetupError::Kind::abandoned) {
        // Another discovery took over; it is not this screen's to tell.
        state.setValue(DataState<bool>({.data = !_hostname.value().isEmpty()}));
        co_return;
    }
    if (result.code != ApiResultCode::success) {
        _onResult(result);
        co_return;
    }
    LogMgr::logInternal(QStringLiteral("Connected to ") + host + QStringLiteral(". Version: ")
                            + QString::number(ApiMgr::instance().apiVersion()),
                        AppLogLevel::info);
    const Outcome<> saved = co_await _connectionInfoStorage.saveConnectionInfo(*result.connectionInfo);
    if (!saved.ok()) {
        // The services are in use, but the next start would not know them.
        LogMgr::instance().logError(saved.error().value_or(QString()), QStringLiteral("HostnameConfig >> Saving the connection info failed"));
        // The failure is logged even when the screen has gone; only the message needs a living
        // view model.
        if (self && !state.isDisposed())
            _setErrorState(LocalizationInitializer::instance().appStrings().systemError());
        co_return;
    }
    if (!self || state.isDisposed())
        co_return;
    co_await _leave();
}

void HostnameConfigVM::_onResult(const ApiSetupResult &result)
{
    const AppStrings &strings = LocalizationInitializer::instance().appStrings();
    switch (result.code) {
    case ApiResultCode::success:
        return;
    case ApiResultCode::missingRequiredUrls:
        _setErrorState(strings.unexpectedServerResponse());
        return;
    case ApiResultCode::serverVersionNotSupported:
        _setErrorState(strings.unsupportedServerVersion());
        return;
    case ApiResultCode::serverError:
        LogMgr::instance().log(QStringLiteral("Unable to connect to {endpoint}. Error : {statusCode}"),
                               {result.endpoint, QString::number(result.statusCode)}, AppLogLevel::warning);
        _setErrorState(strings.unableToConnectToServer(), result.statusCode);
        return;
    case ApiResultCode::exception:
        break;
    }
    // The exception case continues here. The operating system's own message is preferred when
    // there is one, otherwise the general text is shown with the status code.
    const QString error = result.error ? result.error->toString() : QString();
    LogMgr::instance().logError(error, QStringLiteral("Unable to connect to {endpoint}."), {result.endpoint});
    if (result.error && result.error->osErrorMessage)
        _setErrorState(result.error->osErrorMessage->trimmed());
    else
        _setErrorState(strings.unableToConnectToServer(), result.statusCode);
}

void HostnameConfigVM::leave()
{
    // Ending the discovery first makes a late answer fail the number check in connect, so it
    // cannot navigate a second time.
    _abandonDiscovery();
    _leave();
}

void HostnameConfigVM::_abandonDiscovery()
{
    if (!_discovering)
        return;
    _discovering = false;
    // The counter moves before abandonSetup is called, so an answer delivered during that call is
    // already out of date.
    ++_discovery;
    ApiMgr::instance().abandonSetup(this);
}

// Static, so it touches no member and can finish even if navigating away destroys the view model.
QCoro::Task<void> HostnameConfigVM::_leave()
{
    // Entered directly at "/setup", there is nothing below to return to.
    if (!NavigationMgr::instance().goBack(false))
        co_await NavigationMgr::instance().goToLogin();
}

void HostnameConfigVM::dispose()
{
    // The discovery ends before the notifiers do; a connect still waiting on the save finds state
    // disposed and stops.
    _abandonDiscovery();
    _hostname.dispose();
    state.dispose();
}
