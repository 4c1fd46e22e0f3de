#pragma once

// Texts of the home dashboard, my topology and the room details with patient admission, in the form of AppStringsTable.h: one line per text, each but the last
// ending in a backslash.

#define KORIMBA_LOCATION_SCREEN_STRINGS(TEXT, PLURAL, FORMAT)
