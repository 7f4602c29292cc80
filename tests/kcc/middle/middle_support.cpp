/*
 * Runs a C source through the kcc-middle program and splits what it prints into messages and
 * program list. Each call writes the source, converted to Shift-JIS, into its own temporary
 * directory and converts the output back. The other two functions build on that run and look only
 * at the messages.
 */
#include "tests/kcc/middle/middle_support.h"

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace middle {

// The program run: kcc-middle, which is kcc stopped after parsing and
// intermediate-code generation (see kcc_middle_main.cpp), so that the
// messages are those of the phases under test; "--dump" adds the program list.
Compiled compile(const std::string& source, const std::vector<std::string>& options, bool dump) {
  testsupport::TempDir dir;
  dir.write("t.c", testsupport::sjis(source));
  std::vector<std::string> args;
  if (dump) args.push_back("--dump");
  args.push_back("t.c");
  args.insert(args.end(), options.begin(), options.end());
  testsupport::RunOptions run;
  run.cwd = dir.path();
  testsupport::RunResult r = testsupport::run(KCC_MIDDLE_BIN, args, run);
  Compiled c;
  c.exitCode = r.exitCode;
  std::string out = testsupport::fromSjis(r.out);
  const std::string marker = "--- program ---\n";
  size_t at = out.find(marker);
  if (at == std::string::npos) {
    c.messages = out;
  } else {
    c.messages = out.substr(0, at);
    c.program = out.substr(at + marker.size());
  }
  return c;
}

std::string messagesOf(const std::string& source, const std::vector<std::string>& options) {
  return compile(source, options).messages;
}

long long valueOf(const std::string& expression, const std::string& declarations,
                  const std::vector<std::string>& options) {
  // Two equal labels provoke the duplicate-case message, which quotes their value: for 1+2 the
  // text after the prefix begins with 3, and stoll stops at the first character that is no digit.
  // The selector is long so that values wider than int are kept.
  std::string source = declarations + "\nvoid probe(long k) { switch (k) { case " + expression + ": case " +
                       expression + ": ; } }\n";
  std::string messages = messagesOf(source, options);
  const std::string prefix = "C.2290: 値 ";
  size_t at = messages.find(prefix);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no value for " << expression << "\n" << messages;
    return -999999;
  }
  return std::stoll(messages.substr(at + prefix.size()));
}

}  // namespace middle
