/*
 * Builds each report as one text under the lock and writes it to the sink in a single call, so
 * that the message list gets one entry per report. By default emit() reaches a ThreadMessageTarget
 * through a FanOutStream and the text joins the calling thread's list, which ThreadMessages reads
 * back. The count and the switches are shared by all threads; the messages are not.
 */
#include "kcc/framework/error_reporter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kcc/framework/framework_texts.h"

namespace kcc {

namespace {

bool& prefixSwitch() {
  static bool on = true;
  return on;
}

thread_local std::vector<std::string> messages;

// The sink at start: a fan-out stream whose single target is the thread
// message list.
Stream* defaultSink() {
  // Never deleted, so the default sink still exists for reports made while the process exits.
  static ThreadMessageTarget* target = new ThreadMessageTarget;
  static FanOutStream* fan = [] {
    FanOutStream* f = new FanOutStream;
    f->addTarget(target);
    return f;
  }();
  return fan;
}

const char* severityWord(Severity s) {
  switch (s) {
    case Severity::Warning: return frameworkText(FrameworkText::Warning);
    case Severity::Error: return frameworkText(FrameworkText::Error);
    case Severity::Fatal: return frameworkText(FrameworkText::Fatal);
  }
  return "";
}

}  // namespace

ErrorReporter::ErrorReporter() : sink_(defaultSink()) {}

ErrorReporter& ErrorReporter::instance() {
  static ErrorReporter* r = new ErrorReporter;  // lives to the end of the process
  return *r;
}

void ErrorReporter::setSeverityPrefix(bool on) { prefixSwitch() = on; }
bool ErrorReporter::severityPrefix() { return prefixSwitch(); }

void ErrorReporter::emit(const std::string& text) {
  if (output_ && sink_) sink_->write(text.data(), static_cast<int64_t>(text.size()));
}

void ErrorReporter::reportOrdinary(Severity severity, std::string_view format, const FormatArg* args, size_t count) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Warnings stop once 50 reports have been accepted, while errors still pass. Dropped reports
    // do not raise count_.
    if (count_ >= 50 && severity == Severity::Warning) return;
    if (reportOnce_) {
      // The key is the format, not the finished text, so the same message about a second file is
      // dropped too.
      if (!seenFormats_.insert(std::string(format)).second) return;
    }
    ++count_;
    std::string text;
    if (severityPrefix()) formatAppend(text, "%s : ", {severityWord(severity)});
    formatAppend(text, format, args, count);
    if (text.empty() || text.back() != '\n') text += '\n';
    emit(text);
  }
  // Runs after the guard is gone, so exit handlers do not find the lock held by this call.
  if (severity == Severity::Fatal || (severity == Severity::Error && exitOnError_)) std::exit(2);
}

void ErrorReporter::reportSystem(std::string_view format, const FormatArg* args, size_t count) {
  // Saved first, because later calls may change errno.
  int code = errno;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (count_ >= 50) return;
    ++count_;
    std::string text;
    if (severityPrefix()) text += frameworkText(FrameworkText::SystemPrefix);
    formatAppend(text, format, args, count);
    formatAppend(text, " (CODE = %u)\n", {static_cast<unsigned>(code)});
    const char* system = code != 0 ? std::strerror(code) : nullptr;
    formatAppend(text, "\t%s\n", {system && *system ? system : "(no message)"});
    emit(text);
  }
  if (exitOnError_) std::exit(2);
}

int64_t FanOutStream::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  int64_t result = n;
  // The last target's result is returned, or n when there are no targets.
  for (Stream* t : targets_) result = t->write(data, n);
  return result;
}

int64_t ThreadMessageTarget::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  // A full list still returns n, so a dropped text does not look like a failed write.
  if (messages.size() < ThreadMessages::kCapacity) messages.emplace_back(data, static_cast<size_t>(n));
  return n;
}

void ThreadMessages::clear() { messages.clear(); }
size_t ThreadMessages::count() { return messages.size(); }

std::optional<std::string> ThreadMessages::text(size_t i) {
  if (i >= messages.size()) return std::nullopt;
  return messages[i];
}

std::optional<std::string> ThreadMessages::line(size_t i) {
  std::optional<std::string> t = text(i);
  // t is a copy, so the stored entry keeps its line feeds.
  if (t) {
    while (!t->empty() && (t->back() == '\n' || t->back() == '\r')) t->pop_back();
  }
  return t;
}

}  // namespace kcc
