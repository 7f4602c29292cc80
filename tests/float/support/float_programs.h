#pragma once
// Building the floating-point test programs (C sources in tests/float/programs)
// with kcc, kasm and kil for one configuration, and running them on the
// emulator runner.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace floattest {

// One point of the option matrix.
struct Config {
  std::string cpu;       // "8086" or "186"
  std::string model;     // "small", "compact", "medium", "large"
  bool emul = false;     // floating point through the emulator library
  std::string optimize;  // extra kcc option ("-ox") or empty
};

std::string name(const Config& c);  // "8086-small-emul-ox"
inline void PrintTo(const Config& c, std::ostream* os) { *os << name(c); }

// Every processor and model, with the coprocessor and with the emulator.
std::vector<Config> allConfigs(const std::string& optimize = "");

// A program built from tests/float/programs/<source>.c in its own
// temporary folder. `ok()` is false (and `log()` says why) when a tool failed.
class Program {
 public:
  Program(const std::string& source, const Config& config);
  bool ok() const { return ok_; }
  const std::string& log() const { return log_; }
  // Runs the program with the bytes on standard input; returns standard
  // output. A run that does not complete adds a test failure.
  std::string run(const std::string& input) const;
  // The same under DOSBox (about 0.7 s a run).
  std::string runInDosbox(const std::string& input) const;
  // The instructions the program executes to its end with this input (the
  // emulator runner's instruction limit, bisected); 0 if it never ends.
  uint64_t instructions(const std::string& input) const;

 private:
  testsupport::TempDir dir_;
  Config config_;
  bool ok_ = false;
  std::string log_;
  std::string exe_;
};

// Builds `source` for the configuration, runs it on the items (encoded
// with encode(items)) and compares the output with compare(items, output);
// a mismatch or a build failure adds a test failure.
template <class Item, class Compare>
void checkProgram(const std::string& source, const Config& config, const std::vector<Item>& items, Compare compare) {
  Program p(source, config);
  ASSERT_TRUE(p.ok()) << p.log();
  auto c = compare(items, p.run(encode(items)));
  EXPECT_EQ(c.mismatches, 0u) << name(config) << ":\n" << c.report;
}

}  // namespace floattest
