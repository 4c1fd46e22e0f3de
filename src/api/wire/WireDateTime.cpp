/*
 * Turns ISO 8601 text or calendar fields into microseconds since 1970-01-01 plus a UTC flag, and
 * back again. Parsing scans the text once from left to right, passes the fields to fromCivil for
 * range checks and day arithmetic, and only then applies a zone offset. The getters and the text
 * form split the count with floor division, so moments before 1970 still fall on the right day. No
 * time zone rules are consulted: a local value is its written fields counted as they stand, with
 * the flag off.
 */
#include "api/wire/WireDateTime.h"

#include <functional>

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;
// The range of days around the epoch that a date-time may lie in; keeps every
// reading inside 64 bits of microseconds.
constexpr std::int64_t kMaxDays = 100'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 makes the truncating division round
    // down for negative years: -1 falls in era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. The 153 / 5 formula yields the days before each month: April, one month
    // after March, gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4
    // gives 584388 and the day in the era is 135080, so the result is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, with the same March-based years and eras.
Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and gives year 399; undivided by this correction it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Month 0 is March, so 10 and 11 are January and February, which the next line moves into the
    // following calendar year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
unsigned daysInMonth(std::int64_t y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Division rounding down, for a positive or negative dividend: one microsecond before the epoch is
// on day -1, where plain division would say day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// A cursor over the text, which must outlive it. A failed digits call may have moved the cursor,
// so parse gives up at the first such failure instead of trying another reading.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(text) {}

    bool atEnd() const { return _pos == _text.size(); }
    char peek() const { return atEnd() ? '\0' : _text[_pos]; }
    bool accept(char c)
    {
        // peek also answers '\0' at the end, so the second test keeps the end from passing for a
        // real NUL character.
        if (peek() != c || atEnd())
            return false;
        ++_pos;
        return true;
    }
    bool isDigit() const { return !atEnd() && _text[_pos] >= '0' && _text[_pos] <= '9'; }
    // Exactly `count` digits.
    bool digits(int count, int& out)
    {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (!isDigit())
                return false;
            out = out * 10 + (_text[_pos++] - '0');
        }
        return true;
    }
    // Counts the digits ahead without moving, so parse can choose a form before reading.
    std::size_t digitRun() const
    {
        std::size_t n = 0;
        while (_pos + n < _text.size() && _text[_pos + n] >= '0' && _text[_pos + n] <= '9')
            ++n;
        return n;
    }
    // Neither skip nor at checks bounds; callers pass lengths they have just seen through peek or
    // digitRun.
    void skip(std::size_t n) { _pos += n; }
    char at(std::size_t offset) const { return _text[_pos + offset]; }

private:
    std::string_view _text;
    std::size_t _pos = 0;
};

// The value must not be negative, so callers write the sign themselves. A value wider than the
// width is written in full, not cut.
void appendPadded(std::string& out, std::int64_t value, int width)
{
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        out.push_back('0');
    while (n > 0)
        out.push_back(buf[--n]);
}

} // namespace

// Both factories keep the count as given; the flag marks how it is meant and shifts nothing.
WireDateTime WireDateTime::utc(std::int64_t microsecondsSinceEpoch)
{
    return WireDateTime(microsecondsSinceEpoch, true);
}

WireDateTime WireDateTime::local(std::int64_t microsecondsSinceEpoch)
{
    return WireDateTime(microsecondsSinceEpoch, false);
}

std::optional<WireDateTime> WireDateTime::fromCivil(int year, int month, int day, int hour, int minute,
                                                    int second, int microsecond, bool isUtc)
{
    // The month is tested first because daysInMonth indexes with it. Hour 24 and second 60 are
    // refused, not carried over.
    if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month)
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || microsecond < 0 || microsecond >= kMicrosPerSecond)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    if (days > kMaxDays || days < -kMaxDays)
        return std::nullopt;
    // kMicrosPerSecond is 64 bits wide, which the seconds of a day need: 86399 seconds exceed 32
    // bits in microseconds.
    const std::int64_t micros = days * kMicrosPerDay
        + ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + microsecond;
    return WireDateTime(micros, isUtc);
}

std::optional<WireDateTime> WireDateTime::parse(std::string_view text)
{
    Scanner s(text);

    // Year: optional sign and four to six digits.
    bool negative = false;
    if (s.peek() == '+' || s.peek() == '-')
        negative = s.peek() == '-', s.skip(1);
    // The year has four to six digits; a longer run is the basic form "20240305", whose
    // last four digits are month and day.
    const std::size_t run = s.digitRun();
    // "20240305" is a run of 8, so the year takes 4 digits; "2024-03-05" has a run of 4, all of it
    // year.
    const bool basic = run > 6;
    const std::size_t yearDigits = basic ? run - 4 : run;
    if (yearDigits < 4 || yearDigits > 6)
        return std::nullopt;
    int year = 0;
    if (!s.digits(static_cast<int>(yearDigits), year))
        return std::nullopt;
    if (negative)
        year = -year;

    int month = 0, day = 0;
    // The result is ignored because the hyphens are optional here: "2024-0305" is also read.
    if (!basic)
        s.accept('-');
    if (!s.digits(2, month))
        return std::nullopt;
    if (!basic)
        s.accept('-');
    if (!s.digits(2, day))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, micros = 0;
    std::int64_t offsetMinutes = 0;
    bool hasZone = false;
    // A date alone means midnight, without a zone and therefore local.
    if (!s.atEnd()) {
        if (!s.accept('T') && !s.accept(' '))
            return std::nullopt;
        if (!s.digits(2, hour))
            return std::nullopt;
        // Two digits or a colon continue the time; anything else, such as the sign in "10+02", is
        // left to the zone step.
        auto minutesFollow = [&s] {
            return s.digitRun() >= 2 || (s.peek() == ':' && !s.atEnd());
        };
        if (minutesFollow()) {
            s.accept(':');
            if (!s.digits(2, minute))
                return std::nullopt;
            if (minutesFollow()) {
                s.accept(':');
                if (!s.digits(2, second))
                    return std::nullopt;
                if (s.peek() == '.' || s.peek() == ',') {
                    s.skip(1);
                    const std::size_t n = s.digitRun();
                    if (n == 0)
                        return std::nullopt;
                    // Scales the fraction to six digits, filling with zeros and dropping the
                    // excess: ".5" gives 500000, ".1234567" gives 123456.
                    for (std::size_t i = 0; i < 6; ++i)
                        micros = micros * 10 + (i < n ? s.at(i) - '0' : 0);
                    s.skip(n);
                }
            }
        }
        // Zone designator, optionally after one blank.
        if (!s.atEnd()) {
            // A blank with no designator after it is refused below.
            s.accept(' ');
            if (s.accept('Z') || s.accept('z')) {
                hasZone = true;
            } else if (s.peek() == '+' || s.peek() == '-') {
                const bool west = s.peek() == '-';
                s.skip(1);
                int oh = 0, om = 0;
                if (!s.digits(2, oh))
                    return std::nullopt;
                // The offset's minutes may be absent, so "+02", "+0200" and "+02:00" mean the
                // same.
                if (!s.atEnd()) {
                    s.accept(':');
                    if (!s.digits(2, om))
                        return std::nullopt;
                }
                if (oh > 23 || om > 59)
                    return std::nullopt;
                offsetMinutes = (west ? -1 : 1) * (oh * 60 + om);
                hasZone = true;
            } else {
                return std::nullopt;
            }
        }
        if (!s.atEnd())
            return std::nullopt;
    }

    // With a designator, even "+00:00", the value is UTC. The offset is subtracted after the field
    // checks, so it can carry into another day: 10:00-05:30 has offset -330 and becomes 15:30 UTC.
    auto value = fromCivil(year, month, day, hour, minute, second, micros, hasZone);
    if (!value)
        return std::nullopt;
    if (offsetMinutes != 0)
        value->_micros -= offsetMinutes * 60 * kMicrosPerSecond;
    return value;
}

std::string WireDateTime::toIso8601() const
{
    // For -1 the day is -1 and the rest 86399999999, which prints as 1969-12-31T23:59:59.999999.
    const std::int64_t days = floorDiv(_micros, kMicrosPerDay);
    const std::int64_t inDay = _micros - days * kMicrosPerDay;
    const Civil c = civilFromDays(days);

    std::string out;
    out.reserve(32);
    const std::int64_t y = c.year;
    // Years beyond four digits get a sign and six digits, a form parse reads back.
    if (y >= -9999 && y <= 9999) {
        if (y < 0)
            out.push_back('-');
        appendPadded(out, y < 0 ? -y : y, 4);
    } else {
        out.push_back(y < 0 ? '-' : '+');
        appendPadded(out, y < 0 ? -y : y, 6);
    }
    out.push_back('-');
    appendPadded(out, c.month, 2);
    out.push_back('-');
    appendPadded(out, c.day, 2);
    out.push_back('T');
    const std::int64_t secs = inDay / kMicrosPerSecond;
    appendPadded(out, secs / 3600, 2);
    out.push_back(':');
    appendPadded(out, secs / 60 % 60, 2);
    out.push_back(':');
    appendPadded(out, secs % 60, 2);
    out.push_back('.');
    const std::int64_t frac = inDay % kMicrosPerSecond;
    // Milliseconds are always written, the other three digits only when not zero: ".500", but
    // ".000250".
    appendPadded(out, frac / 1000, 3);
    if (frac % 1000 != 0)
        appendPadded(out, frac % 1000, 3);
    // Without the "Z", parse reads the text back as local, so the flag survives a round trip.
    if (_isUtc)
        out.push_back('Z');
    return out;
}

int WireDateTime::year() const { return static_cast<int>(civilFromDays(floorDiv(_micros, kMicrosPerDay)).year); }
int WireDateTime::month() const { return static_cast<int>(civilFromDays(floorDiv(_micros, kMicrosPerDay)).month); }
int WireDateTime::day() const { return static_cast<int>(civilFromDays(floorDiv(_micros, kMicrosPerDay)).day); }

int WireDateTime::hour() const
{
    // Subtracting the start of the floored day leaves a time of day that is never negative, also
    // before 1970; minute and second do the same.
    return static_cast<int>((_micros - floorDiv(_micros, kMicrosPerDay) * kMicrosPerDay) / (3600 * kMicrosPerSecond));
}

int WireDateTime::minute() const
{
    return static_cast<int>((_micros - floorDiv(_micros, kMicrosPerDay) * kMicrosPerDay) / (60 * kMicrosPerSecond) % 60);
}

int WireDateTime::second() const
{
    return static_cast<int>((_micros - floorDiv(_micros, kMicrosPerDay) * kMicrosPerDay) / kMicrosPerSecond % 60);
}

// The whole fraction of the second, 0 to 999999, milliseconds included.
int WireDateTime::microsecond() const
{
    return static_cast<int>(_micros - floorDiv(_micros, kMicrosPerSecond) * kMicrosPerSecond);
}

std::size_t WireDateTime::hashCode() const
{
    // The flag is mixed in so that a UTC and a local value with the same count hash differently.
    return std::hash<std::int64_t>{}(_micros) ^ (_isUtc ? 0x9e3779b97f4a7c15ULL : 0);
}
