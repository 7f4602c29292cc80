/*
 * Splits the current time, or a fixed moment in epoch seconds, into local calendar fields.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

namespace platform {

LocalTime localTimeNow() {
  std::time_t t = std::time(nullptr);
  if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    long long v = std::strtoll(fixed, &end, 10);
    // The number must fill the whole value: "12x" is ignored and the clock stands.
    if (end != fixed && *end == '\0') t = static_cast<std::time_t>(v);
  }
  std::tm tm{};
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

}  // namespace platform
