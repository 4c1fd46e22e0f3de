#pragma once

// Texts of custom categories, location notification settings, system settings, sounds and reports, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_CONFIG_SCREEN_STRINGS(TEXT, PLURAL, FORMAT)
