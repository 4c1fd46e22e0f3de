#pragma once

#include <QString>

// What happened to a pipeline service, as the program itself reports it
// (never on the wire as a number).
enum class InternalSystemServiceUpdateType { connected, disconnected, started };

// The member's name: "connected", "disconnected", "started".
QString internalSystemServiceUpdateTypeName(InternalSystemServiceUpdateType type);
