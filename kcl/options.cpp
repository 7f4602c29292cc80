/*
 * Reads the arguments from left to right into the options and a list of errors, and goes on after
 * an error so that one run shows them all. A table ties an option's name to the way it takes a
 * value and to a function that changes the options; parseCommandLine finds the entry, works out
 * the value, using up the next argument if need be, and calls the function. For most single
 * settings the last option wins, but among -c, -S and -E the earliest stage does. Files are
 * classified by name here; checkInputs tests later whether they exist.
 */
#include "kcl/options.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace kcl {

namespace {

// How an option takes its value: none (the whole argument is the option),
// joined ("-O2": the rest of the argument, which may be empty), or joined or
// in the next argument ("-Idir" and "-I dir").
enum class Form { Flag, Joined, JoinedOrNext };

struct Parser;
using Apply = void (*)(Parser&, std::string_view value);

// `apply` gets the text after the name, or the next argument; for a Flag that text is empty.
struct OptionSpec {
  std::string_view name;
  Form form;
  Apply apply;
};

// `o` refers into `result`, so a Parser must not be copied: the reference in the copy would still
// lead to the options of the first one.
struct Parser {
  ParsedCommandLine result;
  DriverOptions& o = result.options;
  std::string_view argument;  // the option being applied, for messages

  void error(std::string text) { result.errors.push_back(std::move(text)); }
  void unknown() { error("unknown option '" + std::string(argument) + "'"); }
};

// Refuses the empty string and signs, so "-5" is not a number here.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Expects text that passed allDigits(). A number too large for int leaves `value` at 0, so
// -j99999999999 is refused by jobs() like -j0.
int toNumber(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void macro(Parser& p, std::string_view value, bool undefine) {
  size_t eq = value.find('=');
  MacroOption m;
  m.undefine = undefine;
  // The first '=' divides: A=B=C gives the name A and the value B=C. Without '=' the position is
  // npos and substr takes the whole text.
  m.name = std::string(value.substr(0, eq));
  // Refuses "-D =1", which has no name, and "-U A=1", since cancelling takes no value.
  if (m.name.empty() || (undefine && eq != std::string_view::npos)) {
    p.error("bad macro name in '" + std::string(p.argument) + "'");
    return;
  }
  // -DA gives the value 1, while -DA= gives an empty one.
  m.value = eq == std::string_view::npos ? "1" : std::string(value.substr(eq + 1));
  // Definitions and cancellations share one list, because a -U acts on a -D that came earlier.
  p.o.macros.push_back(std::move(m));
}

// "-Wa,/l,/zi" -> "/l", "/zi"
void passThrough(std::vector<std::string>& to, std::string_view list) {
  size_t start = 0;
  // The last piece has no comma after it, so `comma` becomes the size and `start` ends one past
  // it, which stops the loop. Empty pieces are dropped: "/l,,/zi" gives two options.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    if (comma > start) to.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
}

void warningNumber(Parser& p, std::string_view value) {
  // -Wno- takes a number and nothing else, so -Wno-unused is reported as an unknown option.
  if (!allDigits(value)) return p.unknown();
  p.o.suppressedWarnings.push_back(toNumber(value));
}

void jobs(Parser& p, std::string_view value) {
  if (value.empty()) {
    long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell, and then one job runs at a time.
    p.o.jobs = cores > 0 ? static_cast<int>(cores) : 1;
  } else if (allDigits(value) && toNumber(value) > 0) {
    p.o.jobs = toNumber(value);
  } else {
    p.error("bad job count in '" + std::string(p.argument) + "'");
  }
}

void feature(Parser& p, std::string_view value) {
  if (value == "stack-check") p.o.stackCheck = true;
  else if (value == "no-stack-check") p.o.stackCheck = false;
  else if (value == "unsigned-char") p.o.unsignedChar = true;
  else if (value == "signed-char") p.o.unsignedChar = false;
  else p.unknown();
}

void charset(Parser& p, std::string_view value) {
  if (value == "utf-8" || value == "utf8") p.o.charset = Charset::Utf8;
  else if (value == "sjis" || value == "shift-jis") p.o.charset = Charset::ShiftJis;
  else p.error("bad character set in '" + std::string(p.argument) + "' (utf-8 or sjis)");
}

// Options are looked up in this order: the first entry whose name is the
// whole argument (Flag) or a prefix of it (Joined, JoinedOrNext) wins, so
// longer names come before their prefixes.
constexpr std::array<OptionSpec, 35> kOptions = {{
    {"-c", Form::Flag, [](Parser& p, std::string_view) { if (p.o.stage > Stage::Object) p.o.stage = Stage::Object; }},
    {"-S", Form::Flag, [](Parser& p, std::string_view) { if (p.o.stage > Stage::Assembly) p.o.stage = Stage::Assembly; }},
    {"-E", Form::Flag, [](Parser& p, std::string_view) { p.o.stage = Stage::Preprocess; }},
    {"-g", Form::Flag, [](Parser& p, std::string_view) { p.o.debug = true; }},
    {"-v", Form::Flag, [](Parser& p, std::string_view) { p.o.verbose = true; }},
    {"-w", Form::Flag, [](Parser& p, std::string_view) { p.o.warnings = WarningLevel::None; }},
    {"-W", Form::Flag, [](Parser& p, std::string_view) { p.o.warnings = WarningLevel::Extra; }},
    {"-Wall", Form::Flag, [](Parser& p, std::string_view) { p.o.warnings = WarningLevel::All; }},
    {"-Wextra", Form::Flag, [](Parser& p, std::string_view) { p.o.warnings = WarningLevel::Extra; }},
    {"-Werror", Form::Flag, [](Parser& p, std::string_view) { p.o.warningsAsErrors = true; }},
    {"-Wno-", Form::Joined, warningNumber},
    {"-Wa,", Form::Joined, [](Parser& p, std::string_view v) { passThrough(p.o.assemblerExtra, v); }},
    {"-Wl,", Form::Joined, [](Parser& p, std::string_view v) { passThrough(p.o.linkerExtra, v); }},
    {"-Wc,", Form::Joined, [](Parser& p, std::string_view v) { passThrough(p.o.compilerExtra, v); }},
    {"-O0", Form::Flag, [](Parser& p, std::string_view) { p.o.optimisation = Optimisation::None; }},
    {"-O1", Form::Flag, [](Parser& p, std::string_view) { p.o.optimisation = Optimisation::Default; }},
    {"-O", Form::Flag, [](Parser& p, std::string_view) { p.o.optimisation = Optimisation::Default; }},
    {"-O2", Form::Flag, [](Parser& p, std::string_view) { p.o.optimisation = Optimisation::Full; }},
    {"-O3", Form::Flag, [](Parser& p, std::string_view) { p.o.optimisation = Optimisation::Full; }},
    {"-Os", Form::Flag, [](Parser& p, std::string_view) { p.o.optimisation = Optimisation::Full; }},
    {"-nostdinc", Form::Flag, [](Parser& p, std::string_view) { p.o.noStdInc = true; }},
    {"-nostdlib", Form::Flag, [](Parser& p, std::string_view) { p.o.noStdLib = true; }},
    {"--help", Form::Flag, [](Parser& p, std::string_view) { p.o.help = true; }},
    {"--version", Form::Flag, [](Parser& p, std::string_view) { p.o.version = true; }},
    {"--charset=", Form::Joined, charset},
    {"--runtime-root=", Form::Joined, [](Parser& p, std::string_view v) { p.o.runtimeRoot = std::string(v); }},
    {"-m", Form::Joined, [](Parser& p, std::string_view v) { if (!applyMachineChoice(p.o.target, v)) p.unknown(); }},
    {"-f", Form::Joined, feature},
    {"-j", Form::Joined, jobs},
    {"-o", Form::JoinedOrNext, [](Parser& p, std::string_view v) { p.o.output = std::string(v); }},
    {"-I", Form::JoinedOrNext, [](Parser& p, std::string_view v) { p.o.includeDirs.emplace_back(v); }},
    {"-L", Form::JoinedOrNext, [](Parser& p, std::string_view v) { p.o.libraryDirs.emplace_back(v); }},
    {"-D", Form::JoinedOrNext, [](Parser& p, std::string_view v) { macro(p, v, false); }},
    {"-U", Form::JoinedOrNext, [](Parser& p, std::string_view v) { macro(p, v, true); }},
    {"-l", Form::JoinedOrNext, [](Parser& p, std::string_view v) { p.o.inputs.push_back({InputKind::LibraryName, std::string(v)}); }},
}};

const OptionSpec* findOption(std::string_view arg) {
  for (const OptionSpec& spec : kOptions) {
    // A Flag has to match in full, so -Wall does not stop at the entry -W, and -O5 matches
    // nothing. The other forms match by prefix: -mtiny finds -m and leaves "tiny" as the value.
    if (spec.form == Form::Flag ? arg == spec.name : arg.substr(0, spec.name.size()) == spec.name) return &spec;
  }
  return nullptr;
}

void addFile(Parser& p, const std::string& path) {
  std::optional<InputKind> kind = inputKindOf(path);
  if (!kind) {
    p.error(path + ": file type not recognised (.c, .i, .asm, .s, .obj, .o or .klb)");
    return;
  }
  // Files and -l names go into the same list, which keeps their order relative to each other for
  // findLibraries().
  p.o.inputs.push_back({*kind, path});
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  Parser p;
  bool filesOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument also comes this way and is refused by addFile() for want of a known
    // extension.
    if (filesOnly || arg.size() < 2 || arg[0] != '-') {
      if (arg == "-") p.error("reading a source from standard input is not supported");
      else addFile(p, arg);
      continue;
    }
    if (arg == "--") {
      // After "--" a name such as -x.c is taken as a file.
      filesOnly = true;
      continue;
    }
    p.argument = arg;
    const OptionSpec* spec = findOption(arg);
    if (!spec) {
      p.unknown();
      continue;
    }
    std::string_view value = std::string_view(arg).substr(spec->name.size());
    if (spec->form == Form::JoinedOrNext && value.empty()) {
      // The next argument is taken whatever it looks like: "-o -c" names the output "-c".
      if (i + 1 >= args.size()) {
        p.error("missing argument to '" + arg + "'");
        continue;
      }
      value = args[++i];
    } else if (spec->name == "-j" && value.empty() && i + 1 < args.size() && allDigits(args[i + 1])) {
      // The number after -j is optional, so the next argument is used up just when it is all
      // digits: "-j 4 a.c" runs 4 jobs, while "-j a.c" leaves a.c as an input.
      value = args[++i];
    }
    spec->apply(p, value);
  }
  // `result` is a member and not a local variable, so without std::move it would be copied.
  return std::move(p.result);
}

}  // namespace kcl
