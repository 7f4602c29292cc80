#pragma once
// Running C sources through kcc's front door up to intermediate code.
#include <string>
#include <vector>

namespace middle {

struct Compiled {
  int exitCode = -1;
  std::string messages;  // standard output before the dump, in UTF-8
  std::string program;   // the program-list dump (with dump requested)
};

// Compiles `source` as t.c in a fresh directory with the given options.
Compiled compile(const std::string& source, const std::vector<std::string>& options = {}, bool dump = false);

// The messages alone.
std::string messagesOf(const std::string& source, const std::vector<std::string>& options = {});

// The value of the integer constant expression `expression` (with the
// declarations before it), read from the duplicate-case message of
// "switch (k) { case E: case E: ; }". Fails the test when there is none.
long long valueOf(const std::string& expression, const std::string& declarations = {},
                  const std::vector<std::string>& options = {});

}  // namespace middle
