/*
 * Runs one compilation from the command line to the exit status. startUp sets up the process-wide
 * records and applies the arguments, then runCompiler prints the keywords, only preprocesses, or
 * runs the compile phases, and exitStatus turns the message counts into the result. The order in
 * startUp matters: options can define macros and change the keyword set, so the macro definer goes
 * in before the arguments are read and the keyword table is built after them.
 */
#include "kcc/driver/compiler.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/driver_texts.h"
#include "kcc/driver/exit_cleanup.h"
#include "kcc/driver/options.h"
#include "kcc/driver/pipeline.h"
#include "kcc/framework/allocator.h"
#include "kcc/framework/error_reporter.h"
#include "kcc/lex/macro.h"
#include "kcc/lex/word_tables.h"
#include "platform/args.h"
#include "platform/message_output.h"

namespace kcc {

namespace {

// Sub-codes 20 and 21, apart from the 1 to 4 that the option messages use.
enum : int { kSubNoSource = 20, kSubSecondSource };

// The usage text: asked for with -?, /? or --help (status 0), and shown for
// a command line without arguments (status 2), as the other programs do.
[[noreturn]] void usageExit(int status) {
  std::FILE* stream = status == 0 ? stdout : platform::messageStream();
  platform::writeText(stream, driverText(DriverText::Usage));
  std::fflush(stream);
  std::exit(status);
}

bool asksForHelp(std::string_view arg) { return arg == "-?" || arg == "/?" || arg == "--help"; }

void walkArguments(int argc, char** argv) {
  if (argc <= 1) usageExit(2);
  // Help is looked for before an option is applied, so a bad option earlier on the line cannot end
  // the run first. After "--" the text "-?" is a file name.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    if (asksForHelp(argv[i])) usageExit(0);
  }
  CompilerOptions& o = options();
  bool haveSource = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "/home/u/t.c" is a path (platform/args.h).
    if (!optionsEnded && platform::isOptionArgument(arg, isValidOption(arg))) {
      applyOption(arg);
    } else if (!haveSource) {
      o.sourceFile = std::string(arg);
      haveSource = true;
    } else {
      report(1120, kSubSecondSource);
    }
  }
  // Numbers below 2000 end the process, so walkArguments returns only with sourceFile set.
  if (!haveSource) report(1080, kSubNoSource);
}

void printKeywordList() {
  std::string line = "\n";
  bool first = true;
  for (const std::string& k : sortedKeywords()) {
    if (!first) line += ' ';
    line += k;
    first = false;
  }
  line += '\n';
  platform::writeText(stdout, line);
  std::fflush(stdout);
}

}  // namespace

int exitStatus() {
  const Diagnostics& d = diagnostics();
  if (d.errorCount > 0) return 130;
  if (d.warningCount > 0) return 129;
  return 128;
}

void startUp(int argc, char** argv) {
  // Registered first, so that a fatal message about an argument already runs the clean-up.
  installExitCleanup();
  // Memory exhaustion anywhere ends the run as the framework's allocator does.
  std::set_new_handler(memoryOverflow);
  // Framework reports are collected, not printed, and carry no prefix.
  ErrorReporter::setSeverityPrefix(false);
  options();
  diagnostics();
  SourcePosition& pos = sourcePosition();
  pos.file.clear();
  pos.line = -1;
  macroTable();
  setMacroDefiner(defineOptionMacro);

  walkArguments(argc, argv);

  punctuatorTable();
  // The keyword set depends on -ansi and -ansikey, which are known only now.
  buildKeywordTable(options().ansiKeywords != 0);
  enterPredefinedMacros();
}

int runCompiler(int argc, char** argv) { return runCompiler(argc, argv, PipelineHooks{}); }

int runCompiler(int argc, char** argv, const PipelineHooks& hooks) {
  startUp(argc, argv);
  if (options().listKeywords) {
    printKeywordList();
    return 0;
  }
  if (!options().preprocessOutput.empty()) {
    runPreprocessOnly();
  } else {
    runCompilePhases(hooks);
  }
  return exitStatus();
}

}  // namespace kcc
