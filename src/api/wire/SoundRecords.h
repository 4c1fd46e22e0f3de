#pragma once

// Resource-service records of notification sounds. `data` holds the whole sound file
// (WAV or MP3, as on disk) in standard padded base64; WireBase64 encodes and decodes it.
// The records do not check that text: whoever decodes it handles a text that fails.

#include "api/wire/WireRecord.h"

// A sound without its audio. A `version` other than the one a client holds means the
// audio must be fetched again; users treat an absent `isLocked` as not locked.
#define KORIMBA_SOUND_NAME_DTO_FIELDS(F) \
    F(Int, id)                             \
    F(Text, name)                          \
    F(Int, version)                        \
    F(OptBool, isLocked)
KORIMBA_WIRE_RECORD(SoundNameDto, KORIMBA_SOUND_NAME_DTO_FIELDS)

// `updateId` marks the state of the server's sound set; it equals what
// GET "/sounds/lastUpdateId" answers while the set is unchanged.
#define KORIMBA_CURRENT_NOTIFICATION_SOUNDS_DTO_FIELDS(F) \
    F(Text, updateId)                                       \
    F(List<SoundNameDto>, sounds)
KORIMBA_WIRE_RECORD(CurrentNotificationSoundsDto, KORIMBA_CURRENT_NOTIFICATION_SOUNDS_DTO_FIELDS)

#define KORIMBA_NOTIFICATION_SOUND_DTO_FIELDS(F) \
    F(Int, id)                                     \
    F(Text, name)                                  \
    F(Text, data)                                  \
    F(Int, version)                                \
    F(OptBool, isLocked)
KORIMBA_WIRE_RECORD(NotificationSoundDto, KORIMBA_NOTIFICATION_SOUND_DTO_FIELDS)

#define KORIMBA_NEW_SOUND_REQUEST_DTO_FIELDS(F) \
    F(Text, name)                                 \
    F(Text, data)
KORIMBA_WIRE_WRITE_ONLY_RECORD(NewSoundRequestDto, KORIMBA_NEW_SOUND_REQUEST_DTO_FIELDS)

// `id` equals the id in the path; `version` is the one the sender holds, 0 for none.
#define KORIMBA_UPDATE_SOUND_REQUEST_DTO_FIELDS(F) \
    F(Int, id)                                       \
    F(Text, name)                                    \
    F(Text, data)                                    \
    F(Int, version)
KORIMBA_WIRE_WRITE_ONLY_RECORD(UpdateSoundRequestDto, KORIMBA_UPDATE_SOUND_REQUEST_DTO_FIELDS)
