#pragma once

#include "api/wire/HistoryRecords.h"

#include <QString>
#include <optional>

// One measured value of a patient alarm, shown as the server wrote it.
struct SingleNumericModel
{
    QString label;
    QString low;
    QString high;
    QString value;
    QString hexColor;
    std::optional<bool> isError;

    static SingleNumericModel from(const NumericValueDto &dto);

    bool operator==(const SingleNumericModel &) const = default;
    // Flagged values first; then every label but "BG" and "BMI" in text
    // order, then "BMI", then "BG".
    bool operator<(const SingleNumericModel &other) const;
};
