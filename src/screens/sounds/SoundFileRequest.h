#pragma once

#include "core/Completer.h"
#include "screens/sounds/SoundFilePickerHelper.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// The screen's file dialog as a FileChooser: `ask` tells the screen to open
// it, and the screen answers through `answer` (an empty path: cancelled).
class SoundFileRequest
{
public:
    explicit SoundFileRequest(std::function<void()> ask) : _ask(std::move(ask)) {}

    SoundFilePickerHelper::FileChooser chooser()
    {
        return [this]() -> QCoro::Task<std::optional<QString>> {
            // A dialog left open by an earlier request counts as cancelled.
            answer(QString());
            auto pending = std::make_shared<Completer<std::optional<QString>>>();
            _pending = pending;
            _ask();
            co_return co_await pending->future();
        };
    }

    // A local path or a "file:" URL.
    void answer(const QString &pathOrUrl)
    {
        const QUrl url(pathOrUrl);
        const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
        if (auto pending = std::exchange(_pending, nullptr))
            pending->complete(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    }

private:
    std::function<void()> _ask;
    std::shared_ptr<Completer<std::optional<QString>>> _pending;
};
