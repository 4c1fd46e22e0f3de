#pragma once

#include "api/wire/HistoryRecords.h"

#include <QString>

// One lab value on its bar: 300 wide, the middle 180 the normal range.
struct LabRangeValueModel
{
    static constexpr double barWidth = 300;

    QString name;
    double value = 0;
    double lowerLimit = 0;
    double upperLimit = 0;
    QString unit;

    static LabRangeValueModel from(const LabResultRangeValueDto &dto);

    bool isInRange() const { return lowerLimit <= value && value <= upperLimit; }
    // The marker's place on the bar, 0 to 300. A range without width (equal
    // limits) puts its own value in the middle and any other at an end.
    double markerPosition() const;

    // Shortest decimal form with at least one digit after the point: 5.0, 5.25;
    // the point as the language of `localeName` writes it (5,25 in Spanish).
    static QString formatNumber(double number, const QString &localeName = {});

    bool operator==(const LabRangeValueModel &) const = default;
    bool operator<(const LabRangeValueModel &other) const { return name < other.name; }
};
