#pragma once

#include "app/messages/SnackbarMessage.h"
#include "core/MyStreamController.h"
#include "core/NetworkResponse.h"

#include <deque>
#include <memory>

class SingleShotTimer;

// The process-wide paced queue of user messages, shown by the root screen.
// A burst is paced: while two to four messages wait behind the one shown, it
// is shown briefly; a longer backlog is cut to its three newest messages
// behind one warning.
class SnackBarMessageHelper
{
public:
    static SnackBarMessageHelper &instance();

    // `timer` paces the queue (a QTimer when none is given).
    explicit SnackBarMessageHelper(std::unique_ptr<SingleShotTimer> timer = nullptr);
    ~SnackBarMessageHelper();
    SnackBarMessageHelper(const SnackBarMessageHelper &) = delete;
    SnackBarMessageHelper &operator=(const SnackBarMessageHelper &) = delete;

    void showSnackbarMessage(const QString &text);
    void showSnackbarError(const QString &text);

    // An error for a failed response: the status code and its phrase as
    // details (else the response's error text); with a message, the message
    // over those details; without, the details themselves, or "An error
    // occurred" when there are none.
    template <typename T>
    void showSnackbarErrorFromResponse(const NetworkResponse<T> &response,
                                       const std::optional<QString> &message = std::nullopt)
    {
        _showErrorFor(response.statusCode, response.error, message);
    }

    void showSnackbarErrorFromStatus(const QString &message, int statusCode);

    template <typename T>
    void handleNetworkResponse(const NetworkResponse<T> &response)
    {
        if (!response.success)
            showSnackbarErrorFromResponse(response);
    }

    // The messages to show now (delivered asynchronously).
    Stream<SnackbarMessage> onSnackbar() const { return _controller.stream(); }

    // Queues a message; a message queued while the queue is idle is shown at
    // once.
    void queue(SnackbarMessage message);

    bool isBusy() const { return _busy; }
    std::size_t waitingCount() const { return _waiting.size(); }

private:
    void _showErrorFor(int statusCode, const std::optional<QString> &error, const std::optional<QString> &message);
    void _workQueue();
    void _showNext();

    MyStreamController<SnackbarMessage> _controller;
    std::deque<SnackbarMessage> _waiting;
    bool _busy = false;
    std::unique_ptr<SingleShotTimer> _timer;
};
