#pragma once

#include <QString>
#include <chrono>
#include <optional>

// One transient user message.
class SnackbarMessage
{
public:
    // Without a duration: 3 seconds for an error, 2 seconds otherwise.
    explicit SnackbarMessage(QString message, bool isError = false, std::optional<QString> errorDetails = std::nullopt,
                             std::optional<std::chrono::milliseconds> duration = std::nullopt);

    QString message;
    bool isError = false;
    // Shown under the text of an error.
    std::optional<QString> errorDetails;
    std::chrono::milliseconds duration;

    SnackbarMessage withDuration(std::chrono::milliseconds newDuration) const;

    bool operator==(const SnackbarMessage &other) const = default;
};
