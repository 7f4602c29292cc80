/*
 * Turns numbers into padded text and keeps one start time for the whole run.
 */
#include "rtl/format.h"

#include <cstdio>

#include "platform/clock.h"

namespace rtl {

namespace {
std::string padLeft(std::string s, int width) {
  // The comparison is signed, so a width of zero or less adds nothing; "42" at width 5 gets three
  // blanks.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}
}  // namespace

std::string formatDecimal(long value, int width) { return padLeft(std::to_string(value), width); }

std::string formatHex(long value, int width, bool unsignedForm) {
  char buf[32];
  // For -255 this gives "-FF", and with unsignedForm "FFFFFF01", which keeps the low 32 bits even
  // where long is wider.
  if (value < 0 && !unsignedForm)
    std::snprintf(buf, sizeof buf, "-%lX", static_cast<unsigned long>(-static_cast<long long>(value)));
  else if (value < 0)
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  else
    std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(value));
  return padLeft(buf, width);
}

std::string formatHexFixed(uint32_t value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*X", digits, static_cast<unsigned>(value));
  return buf;
}

const StartStamp& startStamp() {
  // A function-local static is initialised once, so later calls return the same stamp.
  static const StartStamp stamp = [] {
    platform::LocalTime t = platform::localTimeNow();
    char d[32], h[32];
    std::snprintf(d, sizeof d, "%02d/%02d/%02d", t.year % 100, t.month, t.day);
    std::snprintf(h, sizeof h, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return StartStamp{d, h};
  }();
  return stamp;
}

}  // namespace rtl
