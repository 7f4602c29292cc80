#pragma once
// The stack of open conditionals (#if, #ifdef, #ifndef), process-wide.
#include <string>
#include <vector>

namespace kcc {

struct ConditionalRecord {
  bool elseSeen = false;
  bool groupTaken = false;     // some group of this conditional was compiled
  std::string directive;       // "if", "ifdef" (also #ifndef), or "elif"/"else" for a stray one
  std::string file;            // where it began
  int line = 0;
};

std::vector<ConditionalRecord>& conditionalStack();

}  // namespace kcc
