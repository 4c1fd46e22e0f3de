#pragma once

// Texts of public announcements, the enterprise, facility and unit screens, code alerts and the system status, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_ANNOUNCEMENT_STRINGS(TEXT, PLURAL, FORMAT)
