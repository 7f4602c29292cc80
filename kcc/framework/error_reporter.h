#pragma once
// The framework's error reporter. Problems inside the framework (a file that
// cannot be opened, a bad escape sequence, memory exhaustion) are reported
// here. In the compiler the reports are not printed: the sink collects each
// report text as an entry of the calling thread's message list, from which
// the compiler takes them into its own diagnostics.
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kcc/framework/stream.h"

namespace kcc {

enum class Severity { Warning = 0, Error = 1, Fatal = 2 };

class ErrorReporter {
 public:
  static ErrorReporter& instance();

  // An ordinary report. A fatal one (or an error with exit-on-error) ends the
  // process with exit code 2. From the 50th report on, warnings are dropped.
  template <typename... Args>
  void report(Severity severity, std::string_view format, const Args&... args) {
    FormatArg list[] = {FormatArg(0), FormatArg(args)...};
    reportOrdinary(severity, format, list + 1, sizeof...(Args));
  }
  // A report of a failed system call: the message, then the error code and
  // the system's text for it (from errno).
  template <typename... Args>
  void reportSystemError(std::string_view format, const Args&... args) {
    FormatArg list[] = {FormatArg(0), FormatArg(args)...};
    reportSystem(format, list + 1, sizeof...(Args));
  }

  void setSink(Stream* sink) { sink_ = sink; }
  Stream* sink() const { return sink_; }
  void setOutput(bool on) { output_ = on; }
  void setReportOnce(bool on) { reportOnce_ = on; }
  void setExitOnError(bool on) { exitOnError_ = on; }
  int messageCount() const { return count_; }

  // The severity word (and "Windows エラー : " for system reports) in front
  // of each report; on by default, the compiler turns it off at start.
  static void setSeverityPrefix(bool on);
  static bool severityPrefix();

 private:
  ErrorReporter();
  void reportOrdinary(Severity severity, std::string_view format, const FormatArg* args, size_t count);
  void reportSystem(std::string_view format, const FormatArg* args, size_t count);
  void emit(const std::string& text);

  std::recursive_mutex lock_;
  Stream* sink_ = nullptr;
  bool output_ = true;
  bool reportOnce_ = false;
  bool exitOnError_ = false;
  int count_ = 0;
  std::set<std::string> seenFormats_;
};

// A stream that passes every write on to each of its targets.
class FanOutStream : public Stream {
 public:
  void addTarget(Stream* target) { targets_.push_back(target); }
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  bool isOpen() const override { return true; }

 private:
  std::vector<Stream*> targets_;
};

// The calling thread's message list: each text written to the message target
// becomes one entry. It keeps the first 10 entries; later texts are dropped so
// that the entries callers read (entry 0 first) stay as they were.
class ThreadMessages {
 public:
  static constexpr size_t kCapacity = 10;
  static void clear();
  static size_t count();
  // Entry i, or nullopt when out of range.
  static std::optional<std::string> text(size_t i);
  // Entry i without its trailing line feed(s), for use inside another message.
  static std::optional<std::string> line(size_t i);
};

class ThreadMessageTarget : public Stream {
 public:
  int64_t write(const char* data, int64_t n) override;
  using Stream::write;
  bool isOpen() const override { return true; }
};

}  // namespace kcc
