/*
 * Copies a wire value's texts into Qt strings without parsing any number, and orders values by
 * three keys, each asked only when the one before it ties: error flag, rank of the label, label
 * text.
 */
#include "screens/notificationcontent/SingleNumericModel.h"

namespace {

// 0 for ordinary labels, which sort by text; the two summary values last.
int rankOf(const QString &label)
{
    if (label == QLatin1String("BMI"))
        return 1;
    if (label == QLatin1String("BG"))
        return 2;
    return 0;
}

} // namespace

SingleNumericModel SingleNumericModel::from(const NumericValueDto &dto)
{
    return {.label = QString::fromStdString(dto.label),
            .low = QString::fromStdString(dto.low),
            .high = QString::fromStdString(dto.high),
            .value = QString::fromStdString(dto.value),
            .hexColor = QString::fromStdString(dto.hexColor),
            .isError = dto.isError};
}

bool SingleNumericModel::operator<(const SingleNumericModel &other) const
{
    // A missing flag counts as false here, so it sorts like an explicit false, although operator==
    // tells the two apart.
    const bool flagged = isError.value_or(false);
    const bool otherFlagged = other.isError.value_or(false);
    if (flagged != otherFlagged)
        return flagged;
    // "BMI" (1) against "Pulse" (0): the ranks differ, so "Pulse" comes first although its text
    // sorts later.
    const int rank = rankOf(label);
    const int otherRank = rankOf(other.label);
    if (rank != otherRank)
        return rank < otherRank;
    return label < other.label;
}
