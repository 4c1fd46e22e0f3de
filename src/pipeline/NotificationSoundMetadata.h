#pragma once

#include <QMetaType>
#include <QString>

// A locally stored alert sound's description; the audio bytes are kept
// beside it under the same id.
class NotificationSoundMetadata
{
public:
    int id = 0;
    QString name;
    int version = 0;
    bool isLocked = false;

    bool operator==(const NotificationSoundMetadata &other) const = default;
};

Q_DECLARE_METATYPE(NotificationSoundMetadata)
