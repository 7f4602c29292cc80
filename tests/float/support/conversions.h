#pragma once
// Requests for the conversion test programs (programs/format.c and
// programs/parse.c), the values and strings that exercise them, and the
// host C library's answers (glibc's printf and strtod).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/float/support/operands.h"

namespace floattest {

struct FormatRequest {
  uint64_t bits;        // the double
  char conversion;      // e E f g G
  bool alternate;       // the '#' flag
  int precision;
  int size;             // the buffer size given to __fp_format
};

std::string encode(const std::vector<FormatRequest>& requests);
// The line the program writes for the request: "<length>:<text>\n".
std::string hostFormat(const FormatRequest& r);
std::vector<FormatRequest> formatEdgeRequests();
// Random doubles of every exponent, short decimals, exact binary fractions
// formatted at their tie, values that carry into a new digit; mostly small
// precisions, some long ones, some buffers too small.
std::vector<FormatRequest> randomFormatRequests(std::mt19937_64& random, size_t count);
Comparison compareFormat(const std::vector<FormatRequest>& requests, const std::string& output, size_t limit = 20);

// Strings end with the NUL the program separates them by.
std::string encode(const std::vector<std::string>& strings);
std::vector<std::string> parseEdgeStrings();
// Printed doubles, random digit strings, exact halfway points between
// doubles and their neighbours (some longer than 800 digits), numbers at
// the ends of the range.
std::vector<std::string> randomParseStrings(std::mt19937_64& random, size_t count);
Comparison compareParse(const std::vector<std::string>& strings, const std::string& output, size_t limit = 20);

// Doubles in the categories above, for the math and conversion tests.
uint64_t randomDouble(std::mt19937_64& random);

}  // namespace floattest
