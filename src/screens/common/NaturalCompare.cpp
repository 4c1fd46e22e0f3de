/*
 * Walks both texts in step, run by run: two digit runs compare as numbers, other pairs as text
 * without regard to case, and the first difference decides.
 */
#include "screens/common/NaturalCompare.h"

namespace {

// The run of digits or of other characters that starts at `from`.
QStringView runAt(QStringView text, qsizetype from)
{
    const bool digits = text.at(from).isDigit();
    qsizetype end = from + 1;
    while (end < text.size() && text.at(end).isDigit() == digits)
        ++end;
    return text.mid(from, end - from);
}

int compareNumbers(QStringView a, QStringView b)
{
    // The last digit stays even when it is zero, so "000" becomes "0", not an empty run.
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    // With leading zeros gone, the longer number is the larger, as 10 over 9; nothing is
    // converted, so long runs cannot overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView runA = runAt(a, i);
        const QStringView runB = runAt(b, j);
        const bool numberA = runA.front().isDigit();
        const bool numberB = runB.front().isDigit();
        int result = 0;
        if (numberA && numberB)
            result = compareNumbers(runA, runB);
        else
            result = runA.compare(runB, Qt::CaseInsensitive);
        if (result != 0)
            return sign(result);
        i += runA.size();
        j += runB.size();
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Runs can all match while the texts differ, as in "a01" and "a1"; the plain comparison then
    // puts "a01" first.
    return sign(a.compare(b));
}
