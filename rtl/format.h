#pragma once
// Number, date and time formatting shared by the assembler and the linker.
#include <cstdint>
#include <string>

namespace rtl {

// Decimal, blank-padded on the left to at least width; "-" for negatives.
std::string formatDecimal(long value, int width = 0);

// Upper-case hexadecimal without leading zeros, blank-padded on the left to
// at least width. A negative value is written as "-" and its magnitude unless
// unsignedForm, which writes the 32-bit two's complement pattern.
std::string formatHex(long value, int width = 0, bool unsignedForm = false);

// Upper-case hexadecimal with leading zeros, exactly digits wide (more when
// the value needs more).
std::string formatHexFixed(uint32_t value, int digits);

// The local date and time taken once, at the first call (the programs call it
// at start-up): "%02d/%02d/%02d" from year modulo 100, month, day, and
// "%02d:%02d:%02d" from hours, minutes, seconds.
struct StartStamp {
  std::string date;
  std::string time;
};
const StartStamp& startStamp();

}  // namespace rtl
