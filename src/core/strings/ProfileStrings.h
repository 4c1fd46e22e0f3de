#pragma once

// Texts of notification profiles, the escalation matrix and the alert settings, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_PROFILE_STRINGS(TEXT, PLURAL, FORMAT)
