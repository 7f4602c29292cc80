/*
 * Carries out one run of the klib command line against a library held in memory. The arguments are
 * turned into flags, a library name and an ordered list of steps. Then, under a lock, the library
 * is read, the steps edit the member list, and files are written only if no error was reported.
 * Messages and the exit status go through one reporting method, whose fatal numbers unwind by
 * exception to the entry method.
 */
#include "klib/librarian.h"

#include <cstdio>
#include <map>

#include "kil/diagnostics.h"
#include "kil/options.h"
#include "klib/library_file.h"
#include "klib/object_module.h"
#include "klibMessages.h"
#include "klibTexts.h"
#include "platform/args.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/message_output.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "rtl/names.h"

namespace klib {

namespace {

// Thrown for fatal messages. It carries nothing, because the text is already printed and the exit
// code set by then.
struct Stop {};

std::string_view textOf(std::string_view key) {
  for (unsigned i = 0; i < klibTexts_count; ++i) {
    if (key == klibTexts[i].f[0]) return klibTexts[i].f[1];
  }
  return {};
}

class Librarian {
 public:
  int run(const std::vector<std::string>& args) {
    try {
      // All arguments are taken in before the banner, so /nologo works in any position.
      for (const std::string& a : args) argument(a, 0);
      if (!noLogo_) print(std::string(textOf("banner")) + "\n\n");
      // Help that was asked for is status 0; a command line without a
      // library is an error that shows the help.
      if (help_ || library_.empty()) {
        if (help_) printRequested(textOf("help"));
        else print(textOf("help"));
        return help_ || errorsExit0_ ? 0 : 2;
      }
      execute();
    } catch (Stop&) {
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return errorsExit0_ ? 0 : exitCode_;
  }

 private:
  enum class Action { Add, Replace, Delete, Extract };
  // For Add and Replace the operand is an object file path; for Delete and Extract it is a member
  // name as typed, with no extension added.
  struct Step {
    Action action;
    std::string operand;
  };

  // Messages go to the message stream; what the user asked for (the help,
  // the listing) to standard output.
  void print(std::string_view s) { platform::writeMessage(s); }
  void printRequested(std::string_view s) { platform::writeText(stdout, s); }

  // The number decides the severity: 1005 prints and throws, 2041 prints, sets the exit code and
  // returns, 3040 only prints. Callers rely on the throw, for example when they dereference file
  // data right after a 1005 check.
  void report(int number, std::string_view arg = {}) {
    std::string_view pattern;
    for (unsigned i = 0; i < klibMessages_count; ++i) {
      if (std::to_string(number) == klibMessages[i].f[0]) pattern = klibMessages[i].f[1];
    }
    bool fatal = number < 2000;
    std::string line(textOf(fatal ? "severityFatal" : number < 3000 ? "severityError" : "severityWarning"));
    line += "B." + std::to_string(number) + " : " + kil::expandMessage(pattern, arg, {}) + ".\n";
    print(line);
    if (number < 3000) exitCode_ = 2;
    if (fatal) throw Stop{};
  }

  void argument(const std::string& a, int depth) {
    // The command line is depth 0 and each response file adds one, so a file that names itself
    // ends in fatal 1017 at depth 11 instead of recursing without end.
    if (depth > 10) report(1017);
    // The flag belongs to the run, so a "--" inside a response file also ends the options for the
    // arguments after that file.
    if (!optionsEnded_ && a == "--") {
      optionsEnded_ = true;
      return;
    }
    if (!optionsEnded_ && !a.empty() && a[0] == '@') {
      auto data = platform::readWholeFile(a.substr(1));
      if (!data) report(1005, a.substr(1));
      for (const std::string& t : kil::responseTokens(*data)) argument(t, depth + 1);
      return;
    }
    bool option = !optionsEnded_ && platform::isOptionArgument(a, false);
    if (option) return this->option(a);
    // The first name is the library; later names become Add steps.
    if (library_.empty()) {
      library_ = platform::nameWithDefaultExtension(a, ".klb");
    } else {
      steps_.push_back({Action::Add, platform::nameWithDefaultExtension(a, ".obj")});
    }
  }

  void option(const std::string& a) {
    // Only the lowercased copy is used for matching; operands are cut from body and keep their
    // case. The exact words are tested first, so /re0 is not taken as a replace of "e0". A bare
    // /r, /d or /x has no operand and falls through to 1002.
    std::string body = a.substr(1);
    std::string lower;
    for (char c : body) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "l") list_ = true;
    else if (lower == "c") create_ = true;
    else if (lower == "nologo") noLogo_ = true;
    else if (lower == "re0") errorsExit0_ = true;
    else if (lower == "?" || lower == "-help") help_ = true;
    else if (body.size() > 1 && lower[0] == 'r') steps_.push_back({Action::Replace, platform::nameWithDefaultExtension(body.substr(1), ".obj")});
    else if (body.size() > 1 && lower[0] == 'd') steps_.push_back({Action::Delete, body.substr(1)});
    else if (body.size() > 1 && lower[0] == 'x') steps_.push_back({Action::Extract, body.substr(1)});
    else report(1002, a);
  }

  // The pointer refers into members_, so it must not be used after a member is added or erased.
  Member* find(std::string_view name) {
    for (Member& m : members_) {
      if (rtl::namesEqual(m.name, name)) return &m;
    }
    return nullptr;
  }

  Member objectMember(const std::string& path) {
    auto data = platform::readWholeFile(path);
    if (!data) report(1005, path);
    ModuleInfo info = analyzeModule(*data);
    if (!info.valid) report(1009, path);
    Member m;
    m.name = std::string(platform::fileNamePart(path));
    // Bytes after the module's end are dropped here.
    m.module = data->substr(0, info.length);
    if (info.namesAfterData) {
      bool stuck = false;
      m.module = hoistPublicRecords(m.module, &stuck);
      if (stuck) report(3040, m.name);
    }
    return m;
  }

  // A member is extracted into the current directory under its own name;
  // a name from a library is outside input, so one that would name a file
  // elsewhere (a directory part, "." or "..") is refused.
  static bool usableFileName(std::string_view name) {
    return !name.empty() && platform::fileNamePart(name) == name && name != "." && name != "..";
  }

  // Writes bytes to path through a temporary and a rename (an existing
  // file keeps its permissions; a read-only one is refused).
  void writeFileSafely(const std::string& path, const std::string& bytes) {
    platform::OutputFile out = platform::OutputFile::open(path);
    if (!out.isOpen()) report(1005, path);
    if (!out.file().writeAll(bytes.data(), bytes.size()) || !out.commit()) report(1008);
  }

  void execute() {
    // Parallel updates of one library take turns: each reads what the one
    // before it wrote.
    platform::UpdateLock lock(library_);
    // Tested only once the lock is held, since another run may have created the library during the
    // wait.
    bool exists = platform::fileExists(library_);
    // Listing a library that is not there is an error, not a new library.
    if (!exists && !create_ && steps_.empty() && list_) report(1005, library_);
    // A library that is new or restarted with /c is written even without steps, so naming only a
    // missing library creates an empty one.
    bool changed = create_ || !exists;
    if (exists && !create_) {
      auto data = platform::readWholeFile(library_);
      if (!data) report(1005, library_);
      auto parsed = parseLibrary(*data);
      if (!parsed) report(1040, library_);
      members_ = std::move(*parsed);
    }
    // Extracted modules are copied as their step runs, so /xa.obj followed by /da.obj still yields
    // the file.
    std::vector<std::pair<std::string, std::string>> extracted;
    for (const Step& s : steps_) {
      switch (s.action) {
        case Action::Add: {
          Member m = objectMember(s.operand);
          // This also catches a duplicate added by an earlier step of the same run. The loop goes
          // on after the error, so later steps can report theirs too.
          if (find(m.name)) {
            report(2041, m.name);
            break;
          }
          members_.push_back(std::move(m));
          changed = true;
          break;
        }
        case Action::Replace: {
          Member m = objectMember(s.operand);
          // A replaced member keeps its position.
          if (Member* old = find(m.name)) *old = std::move(m);
          else members_.push_back(std::move(m));
          changed = true;
          break;
        }
        case Action::Delete: {
          Member* m = find(s.operand);
          if (!m) {
            report(2040, s.operand);
            break;
          }
          // Pointer to index: for the third member the difference is 2.
          members_.erase(members_.begin() + (m - members_.data()));
          changed = true;
          break;
        }
        case Action::Extract: {
          Member* m = find(s.operand);
          if (!m) {
            report(2040, s.operand);
          } else if (!usableFileName(m->name)) {
            report(2042, m->name);
          } else {
            extracted.emplace_back(m->name, m->module);
          }
          break;
        }
      }
    }
    // Warnings leave the code at 0 and do not stop the writing. /re0 changes only the returned
    // status, not this test.
    if (exitCode_ != 0) return;
    // Extracted files come before the library: if one cannot be written, the fatal report leaves a
    // member that was also deleted still in the old library.
    for (auto& [name, module] : extracted) writeFileSafely(name, module);
    if (changed) {
      writeFileSafely(library_, serializeLibrary(members_));
      if (!noLogo_) print(std::string(textOf("resultWritten")) + library_ + std::string(textOf("resultTail")) + "\n");
    }
    if (list_) {
      for (const Member& m : members_) {
        printRequested(m.name + "\n");
        for (const std::string& p : analyzeModule(m.module).publics) printRequested("    " + p + "\n");
      }
    }
  }

  std::string library_;
  std::vector<Step> steps_;
  std::vector<Member> members_;
  bool optionsEnded_ = false;
  bool list_ = false, create_ = false, noLogo_ = false, errorsExit0_ = false, help_ = false;
  int exitCode_ = 0;
};

}  // namespace

int runLibrarian(const std::vector<std::string>& args) { return Librarian().run(args); }

}  // namespace klib
