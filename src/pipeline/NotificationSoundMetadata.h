#pragma once

#include <QMetaType>
#include <QString>
#include <nlohmann/json.hpp>

// A locally stored alert sound's description; the audio bytes are kept
// beside it under the same id. Sound 1 is the default sound.
class NotificationSoundMetadata
{
public:
    int id = 0;
    QString name;
    // Rises with every change on the server.
    int version = 0;
    // Built in: cannot be changed or deleted.
    bool isLocked = false;

    // Locked sounds first, then by name in plain code-unit order (upper case
    // before lower case).
    int compareTo(const NotificationSoundMetadata &other) const
    {
        if (isLocked != other.isLocked)
            return isLocked ? -1 : 1;
        return QString::compare(name, other.name, Qt::CaseSensitive);
    }

    // {"id", "name", "version", "isLocked"}
    nlohmann::ordered_json toJson() const
    {
        return {{"id", id}, {"name", name.toStdString()}, {"version", version}, {"isLocked", isLocked}};
    }

    bool operator==(const NotificationSoundMetadata &other) const = default;
};

Q_DECLARE_METATYPE(NotificationSoundMetadata)
