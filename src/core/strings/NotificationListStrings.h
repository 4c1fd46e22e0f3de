#pragma once

// Texts of the active notification list, the full-screen view and a location's notifications, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_NOTIFICATION_LIST_STRINGS(TEXT, PLURAL, FORMAT)
