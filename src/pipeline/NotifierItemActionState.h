#pragma once

// Where an alert's sound or vibration stands.
enum class NotifierItemActionState { waiting, finished, notRequired };
