#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A date-time as it travels in the wire records: microsecond precision, and
// whether it is an instant in UTC or a local time without a zone.
//
// A UTC value holds microseconds since 1970-01-01T00:00:00Z. A local value holds
// its wall-clock reading counted the same way (microseconds since 1970-01-01T00:00
// local), so two local values compare by their readings; what instant a local
// value denotes depends on the time zone it is interpreted in.
class WireDateTime {
public:
    WireDateTime() = default;

    static WireDateTime utc(std::int64_t microsecondsSinceEpoch);
    static WireDateTime local(std::int64_t microsecondsSinceEpoch);
    // From calendar fields; nullopt when a field is out of range.
    static std::optional<WireDateTime> fromCivil(int year, int month, int day, int hour, int minute,
                                                 int second, int microsecond, bool isUtc);

    // ISO 8601: a calendar date ("2024-03-05" or "20240305"), optionally "T" or a blank
    // and a time of day ("08", "08:15", "08:15:30", "08:15:30.123456"; fraction digits
    // past the microsecond are dropped), optionally a zone designator ("Z" or an offset
    // "+01:00", "+0100", "+01"). With a zone the result is the instant in UTC; without,
    // a local time. nullopt for text that does not parse or whose fields are out of range.
    static std::optional<WireDateTime> parse(std::string_view text);

    // "2024-03-05T08:15:30.123Z", "2024-03-05T08:15:30.123456Z" (microsecond digits only
    // when not zero), no zone for a local value.
    std::string toIso8601() const;

    bool isUtc() const { return _isUtc; }
    std::int64_t microsecondsSinceEpoch() const { return _micros; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int microsecond() const;

    // Same reading and both UTC or both local.
    bool operator==(const WireDateTime&) const = default;
    std::size_t hashCode() const;

private:
    WireDateTime(std::int64_t micros, bool isUtc) : _micros(micros), _isUtc(isUtc) {}

    std::int64_t _micros = 0;
    bool _isUtc = true;
};
