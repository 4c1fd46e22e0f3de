/*
 * Turns texts and failed responses into messages and releases them one at a time. They all pass
 * through queue(), which starts the chain when it is idle; after that the timer's callback calls
 * _showNext() until the deque is empty. _busy stays true for that whole run, so a second chain
 * cannot start beside the first.
 */
#include "app/messages/SnackBarMessageHelper.h"

#include "core/LocalizationHelper.h"
#include "core/LocalizationInitializer.h"
#include "core/QtSingleShotTimer.h"
#include "core/ServiceLocator.h"

using namespace std::chrono_literals;

SnackBarMessageHelper &SnackBarMessageHelper::instance()
{
    return ServiceLocator::processWide<SnackBarMessageHelper>(
        [] { return std::make_shared<SnackBarMessageHelper>(); });
}

SnackBarMessageHelper::SnackBarMessageHelper(std::unique_ptr<SingleShotTimer> timer)
    : _timer(timer ? std::move(timer) : std::make_unique<QtSingleShotTimer>())
{
}

SnackBarMessageHelper::~SnackBarMessageHelper()
{
    // The pending callback captures this, so it must not fire after destruction.
    _timer->cancel();
}

void SnackBarMessageHelper::showSnackbarMessage(const QString &text)
{
    queue(SnackbarMessage(text));
}

void SnackBarMessageHelper::showSnackbarError(const QString &text)
{
    queue(SnackbarMessage(text, true));
}

void SnackBarMessageHelper::showSnackbarErrorFromStatus(const QString &message, int statusCode)
{
    showSnackbarErrorFromResponse(NetworkResponse<void>(false, statusCode), message);
}

void SnackBarMessageHelper::_showErrorFor(int statusCode, const std::optional<QString> &error,
                                          const std::optional<QString> &message)
{
    std::optional<QString> details = error;
    // A known status code replaces the response's own error text, so a 404 with the phrase "Not
    // Found" gives "404: Not Found".
    if (const auto phrase = LocalizationHelper::getStatusCodeError(statusCode))
        details = QString::number(statusCode) + QStringLiteral(": ") + *phrase;
    if (message && !message->isEmpty()) {
        queue(SnackbarMessage(*message, true, details));
        return;
    }
    const QString text = details && !details->isEmpty()
                             ? *details
                             : LocalizationInitializer::instance().appStrings().errorOccurred();
    queue(SnackbarMessage(text, true));
}

void SnackBarMessageHelper::queue(SnackbarMessage message)
{
    _waiting.push_back(std::move(message));
    _workQueue();
}

void SnackBarMessageHelper::_workQueue()
{
    if (_busy)
        return;
    _busy = true;
    _showNext();
}

void SnackBarMessageHelper::_showNext()
{
    // Reached only after the last message's time is up, so a message queued meanwhile waits its
    // turn.
    if (_waiting.empty()) {
        _busy = false;
        return;
    }
    SnackbarMessage taken = std::move(_waiting.front());
    _waiting.pop_front();
    const std::size_t waiting = _waiting.size();

    std::optional<SnackbarMessage> shown;
    // The message just taken is not in this count. With 6 waiting, skipped is 3 and the three
    // newest stay; the next call takes one of them, finds 2 waiting and shows it briefly.
    if (waiting > 4) {
        const std::size_t skipped = waiting - 3;
        _waiting.erase(_waiting.begin(), _waiting.begin() + std::ptrdiff_t(skipped));
        shown.emplace(LocalizationInitializer::instance().appStrings().snackbarBacklogSkipped(qint64(skipped)), true,
                      std::nullopt, 2000ms);
    } else if (waiting >= 2) {
        shown = taken.withDuration(taken.isError ? 1500ms : 1000ms);
    } else {
        shown = std::move(taken);
    }

    if (!_controller.isClosed())
        _controller.add(*shown);
    // Started even when the stream is closed, so that the queue still drains and _busy is reset.
    _timer->start(shown->duration, [this] { _showNext(); });
}
