// Local time of a count of seconds since 1970, by the TZ setting (the machine's own zone when
// TZ is unset).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Fills tm with the local time of seconds; false when the time cannot be converted.
bool LocalTime(int64_t seconds, struct tm* tm);

// "Wed Jan 02 02:03:55 1980": weekday, month, day, hh:mm:ss, year (24 characters).
void FormatTimeText(int64_t seconds, char* dest, size_t size);

// The ctime form, newline included: "Wed Jan  2 02:03:55 1980\n" (25 characters).
void FormatCtimeText(int64_t seconds, char* dest, size_t size);
