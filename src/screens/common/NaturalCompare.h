#pragma once

#include <QStringView>

// Compares names as people read them: runs of digits by their numeric value
// ("Room 2" before "Room 10"), other characters by their letters, case
// ignored first and then taken into account, so the order is total.
// Negative, zero or positive like QString::compare.
int naturalCompare(QStringView a, QStringView b);
