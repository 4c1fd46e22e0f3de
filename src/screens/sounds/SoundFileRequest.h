#pragma once

#include "core/Completer.h"
#include "screens/sounds/SoundFilePickerHelper.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// The screen's file dialog as a FileChooser: `ask` tells the screen to open
// it in the given folder (the application documents folder), and the screen
// answers through `answer` (an empty path: cancelled).
class SoundFileRequest
{
public:
    explicit SoundFileRequest(std::function<void(const QUrl &folder)> ask) : _ask(std::move(ask)) {}

    SoundFilePickerHelper::FileChooser chooser()
    {
        return [this] { return _choose(std::weak_ptr<int>(_alive)); };
    }

    // A local path or a "file:" URL.
    void answer(const QString &pathOrUrl);

private:
    QCoro::Task<std::optional<QString>> _choose(std::weak_ptr<int> alive);

    std::function<void(const QUrl &)> _ask;
    std::shared_ptr<Completer<std::optional<QString>>> _pending;
    // Outlived by a request still looking up the folder when the screen goes.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
