// The one time stamp of everything make_problem writes (the archives' members
// and the PDF's dates), so that the same problem and data give the same bytes
// on every run.
#pragma once

#include <cstdint>

struct OutputDate {
    int year;
    int month;
    int day;
};
inline constexpr OutputDate kOutputDate{2026, 1, 1};  // at 00:00:00 UTC

// Seconds from 1970-01-01 to `date`, as SOURCE_DATE_EPOCH takes them: days
// counted in 400-year eras of the Gregorian calendar, each year from March
// so that the leap day comes last.
constexpr std::int64_t epoch_seconds(OutputDate date) {
    constexpr std::int64_t kSecondsPerDay = 86400;
    constexpr std::int64_t kYearsPerEra = 400;
    constexpr std::int64_t kDaysPerEra = 146097;
    constexpr std::int64_t kDaysBefore1970 = 719468;  // from 0000-03-01
    constexpr int kMarchFirst = 3;
    constexpr int kMonthsPerYear = 12;
    const std::int64_t y = date.year - (date.month < kMarchFirst ? 1 : 0);
    const std::int64_t era = y / kYearsPerEra;
    const std::int64_t year_of_era = y - era * kYearsPerEra;
    const int month_from_march = (date.month + kMonthsPerYear - kMarchFirst) % kMonthsPerYear;
    const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;  // NOLINT: month lengths
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;  // NOLINT
    return (era * kDaysPerEra + day_of_era - kDaysBefore1970) * kSecondsPerDay;
}
