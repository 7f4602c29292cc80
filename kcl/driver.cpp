/*
 * Takes the arguments through to an exit status: parse, check the inputs, find the tools, make the
 * scratch folder, build. A step that fails has its problem reported and ends the run with 1 before
 * the next one starts, so no scratch folder is made for a command line that is refused.
 */
#include "kcl/driver.h"

#include <exception>
#include <new>

#include "kcl/build.h"
#include "kcl/checks.h"
#include "kcl/help.h"
#include "kcl/installation.h"
#include "kcl/messages.h"
#include "kcl/scratch.h"

namespace kcl {

namespace {

int build(const DriverOptions& o) {
  if (!checkInputs(o)) return 1;
  warnUnused(o);
  std::string problem;
  std::optional<Installation> installation = locateInstallation(problem);
  if (!installation) {
    reportError(problem);
    return 1;
  }
  bool utf8 = wantsUtf8(o.charset);
  ToolContext ctx{o, *installation, o.runtimeRoot.value_or(installation->runtimeRoot),
                  std::string(toolCharsetSetting(utf8))};
  std::vector<std::string> libraries;
  // Libraries and the runtime are looked for just when linking, so a missing runtime does not stop
  // a -c run here.
  if (o.stage == Stage::Link) {
    std::optional<std::vector<std::string>> found = findLibraries(o);
    if (!found || !checkRuntime(o, ctx)) return 1;
    libraries = std::move(*found);
  }
  SignalGuard signals;  // outlives the folder: a signal that came ends the run after it is gone
  std::optional<ScratchDir> scratch = ScratchDir::create(problem);
  if (!scratch) {
    reportError(problem);
    return 1;
  }
  MessagePrinter printer(utf8);
  // Holds a pointer to `printer`, which must therefore live until runBuild returns.
  RunSettings settings{o.jobs, o.verbose, o.warningsAsErrors, signals.waitMask(), &printer};
  return runBuild(o, ctx, *scratch, settings, libraries) ? 0 : 1;
}

}  // namespace

int runDriver(const std::vector<std::string>& args) {
  try {
    ParsedCommandLine parsed = parseCommandLine(args);
    for (const std::string& e : parsed.errors) reportError(e);
    // Errors come before --help and --version: with an unknown option beside it, --help prints no
    // help and the status is 1.
    if (!parsed.errors.empty()) return 1;
    const DriverOptions& o = parsed.options;
    if (o.help) return printHelp();
    if (o.version) return printVersion();
    return build(o);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to come first.
    reportError("out of memory");
  } catch (const std::exception& e) {
    reportError(e.what());
  }
  return 1;
}

}  // namespace kcl
