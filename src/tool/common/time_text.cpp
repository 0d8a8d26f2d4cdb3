#include "tool/common/time_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// The zone is read once, before the first conversion: TZ, or the machine's own zone when TZ is
// unset, as date(1) shows it.
void ReadZoneOnce() {
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

bool LocalTime(int64_t seconds, struct tm* tm) {
    ReadZoneOnce();
    time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, tm) != nullptr;
}

namespace {
// Two digits of a field of the time, which is 0 to 99.
char* PutTwoDigits(char* at, int number) {
    at[0] = static_cast<char>('0' + number / 10);
    at[1] = static_cast<char>('0' + number % 10);
    return at + 2;
}
} // namespace

// As snprintf(dest, size, "%s %s %02d %02d:%02d:%02d %4d", ...), put together directly: the
// text of every object header and every time value.
void FormatTimeText(int64_t seconds, char* dest, size_t size) {
    if (size == 0)
        return;
    struct tm tm {};
    if (!LocalTime(seconds, &tm)) {
        std::snprintf(dest, size, "%s", "??? ??? ?? ??:??:?? ????");
        return;
    }
    // "Www Mmm dd hh:mm:ss " and the year, at least four characters with blanks before it.
    char text[48];
    std::memcpy(text, kDays[tm.tm_wday], 3);
    text[3] = ' ';
    std::memcpy(text + 4, kMonths[tm.tm_mon], 3);
    text[7] = ' ';
    // The fixed part up to the year takes 20 characters, and a year computed from an int needs at
    // most 11, so text has room.
    char* at = PutTwoDigits(text + 8, tm.tm_mday);
    *at++ = ' ';
    at = PutTwoDigits(at, tm.tm_hour);
    *at++ = ':';
    at = PutTwoDigits(at, tm.tm_min);
    *at++ = ':';
    at = PutTwoDigits(at, tm.tm_sec);
    *at++ = ' ';
    char year[16];
    std::to_chars_result end = std::to_chars(year, year + sizeof year, tm.tm_year + 1900L);
    size_t yearLength = static_cast<size_t>(end.ptr - year);
    // Year 987 gets one blank in front, as %4d would give it.
    for (size_t blanks = yearLength; blanks < 4; ++blanks)
        *at++ = ' ';
    std::memcpy(at, year, yearLength);
    at += yearLength;
    size_t length = static_cast<size_t>(at - text);
    // One byte is kept for the terminator: a size of 11 leaves "Wed Dec 31" of "Wed Dec 31
    // 19:00:00 1969".
    size_t kept = length < size ? length : size - 1;
    std::memcpy(dest, text, kept);
    dest[kept] = '\0';
}

void FormatCtimeText(int64_t seconds, char* dest, size_t size) {
    struct tm tm {};
    if (!LocalTime(seconds, &tm)) {
        std::snprintf(dest, size, "%s", "??? ??? ?? ??:??:?? ????\n");
        return;
    }
    // Unlike FormatTimeText, this pads the day with a blank and ends with a newline: day 5 reads
    // "Jan  5", not "Jan 05".
    std::snprintf(dest, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[tm.tm_wday],
                  kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
}
