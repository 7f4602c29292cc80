#pragma once

namespace platform {

struct LocalTime {
  int year;     // full year, e.g. 2026
  int month;    // 1-12
  int day;      // 1-31
  int hour;     // 0-23
  int minute;
  int second;
  int weekday;  // 0 = Sunday
};

// The local date and time now. When the environment variable
// SOURCE_DATE_EPOCH is set, that moment is used instead, so that builds and
// tests can be reproducible.
LocalTime localTimeNow();

}  // namespace platform
