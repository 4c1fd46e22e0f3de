#pragma once

#include <QString>

// Name order as people read it: runs of digits compare by their numeric value
// ("Profile 9" before "Profile 10"), other characters by their letters, case
// ignored first and then taken into account, so the order is total.
int naturalCompare(const QString &a, const QString &b);
