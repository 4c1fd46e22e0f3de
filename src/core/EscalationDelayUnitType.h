#pragma once

// The unit in which an escalation delay is shown and edited.
enum class EscalationDelayUnitType { seconds, minutes };
