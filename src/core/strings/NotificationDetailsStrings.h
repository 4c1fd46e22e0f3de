#pragma once

// Texts of the notification details, its content views and its update history, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_NOTIFICATION_DETAILS_STRINGS(TEXT, PLURAL, FORMAT)
