#pragma once

// The state of an AudioMgr as the ringtone queue sees it.
enum class AudioStreamState { initial, stopped, playing, error, forceStopped };
