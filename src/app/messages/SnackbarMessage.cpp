/*
 * Settles a message's duration when it is built, from isError if the caller gives none, and lets
 * the queue shorten it on a copy that leaves the original as it was.
 */
#include "app/messages/SnackbarMessage.h"

using namespace std::chrono_literals;

SnackbarMessage::SnackbarMessage(QString message_, bool isError_, std::optional<QString> errorDetails_,
                                 std::optional<std::chrono::milliseconds> duration_)
    : message(std::move(message_)),
      isError(isError_),
      errorDetails(std::move(errorDetails_)),
      duration(duration_.value_or(isError_ ? 3000ms : 2000ms))
{
}

SnackbarMessage SnackbarMessage::withDuration(std::chrono::milliseconds newDuration) const
{
    SnackbarMessage copy = *this;
    copy.duration = newDuration;
    return copy;
}
