#include "tool/common/time_text.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
void UseDefaultZoneWhenUnset() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* tz = std::getenv("TZ");
        if (tz == nullptr || *tz == '\0')
            setenv("TZ", "EST5EDT", 1);
        tzset();
    });
}

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

bool LocalTime(int64_t seconds, struct tm* tm) {
    UseDefaultZoneWhenUnset();
    time_t t = static_cast<time_t>(seconds);
    return localtime_r(&t, tm) != nullptr;
}

void FormatTimeText(int64_t seconds, char* dest, size_t size) {
    struct tm tm {};
    if (!LocalTime(seconds, &tm)) {
        std::snprintf(dest, size, "%s", "??? ??? ?? ??:??:?? ????");
        return;
    }
    std::snprintf(dest, size, "%s %s %02d %02d:%02d:%02d %4d", kDays[tm.tm_wday],
                  kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
}

void FormatCtimeText(int64_t seconds, char* dest, size_t size) {
    struct tm tm {};
    if (!LocalTime(seconds, &tm)) {
        std::snprintf(dest, size, "%s", "??? ??? ?? ??:??:?? ????\n");
        return;
    }
    std::snprintf(dest, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[tm.tm_wday],
                  kMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  tm.tm_year + 1900);
}
