/*
 * Drives one link from the argument list to the exit code. runLinker replaces the link state, sets
 * up messages, break handling and pool memory, then calls link, which reads the settings, derives
 * the file names and runs pass one, pass two and the writer for the chosen output kind. The stages
 * hand their results on through the state, so their order is fixed. A fatal message leaves link by
 * LinkStopped, and finish still runs, closing the inputs and then committing or discarding the
 * outputs.
 */
#include "kil/linker.h"

#include "kil/diagnostics.h"
#include "kil/link.h"
#include "kil/map_file.h"
#include "kil/output_file.h"
#include "kil/options.h"
#include "kil/output_writers.h"
#include "kil/pass_one.h"
#include "kil/pass_two.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "platform/runtime_root.h"
#include "rtl/console.h"
#include "rtl/memory.h"

namespace kil {

namespace {

// runLinker puts a new state here for each run, which destroys the old one, so a reference from
// state() must not be kept from one run to the next.
std::unique_ptr<LinkState>& stateHolder() {
  static std::unique_ptr<LinkState> s;
  return s;
}

constexpr const char* kImageName = "$$KTL.ITR";

// Given the output name out/prog.exe, the stem is prog, so the map and debug files default to
// prog.map and prog.dbg without the directory. With no output name the first object supplies the
// stem; link has already returned if there is none.
void deriveFileNames() {
  LinkState& st = state();
  const Settings& s = st.settings;
  std::string_view from = s.outputGiven ? std::string_view(s.outputName) : std::string_view(s.objects.front());
  std::string_view file = platform::fileNamePart(from);
  size_t dot = platform::extensionPosition(file);
  st.stem = std::string(dot == std::string::npos ? file : file.substr(0, dot));
  if (st.stem.size() > 256) fatal(1003);
  // Indexed by OutputKind, so the order must stay that of the enum: Exe, Com, Bin, Hex.
  static const char* const extensions[] = {".exe", ".com", ".bin", ".hex"};
  st.outputName = s.outputGiven ? s.outputName : st.stem + extensions[static_cast<int>(s.outputKind())];
  st.mapName = s.mapNameGiven ? s.mapName : st.stem + ".map";
  if (!s.mapRequested) st.mapName.clear();
  st.debugName = st.stem + ".dbg";
  if (!st.mapName.empty() && platform::sameOutput(st.outputName, st.mapName)) fatal(1031, st.mapName);
}

// Keeps the temporary image under its documented name. The copy is made
// under a unique name and renamed, so parallel links never mix their bytes.
void keepImage() {
  LinkState& st = state();
  std::string unique;
  platform::File f = platform::File::createUnique("", std::string(kImageName) + ".", &unique);
  if (!f.isOpen()) return;
  st.image->rewind();
  uint8_t block[4096];
  bool ok = true;
  for (size_t got; (got = st.image->read(block, sizeof block)) > 0;) ok = ok && f.writeAll(block, got);
  // close() stands first in the expression so that the file is closed even when a write has
  // failed.
  ok = f.close() && ok;
  if (!ok || !platform::renameFile(unique, kImageName)) platform::removeFile(unique);
}

void closeInputs() {
  LinkState& st = state();
  if (st.image) {
    // Keeping the image reads it once more, so this has to come before the close.
    if (st.settings.keepItr) keepImage();
    st.image->close();
    st.image.reset();
  }
  st.object.reset();
}

void printResults() {
  LinkState& st = state();
  bool hex = st.settings.outputKind() == OutputKind::Hex;
  std::string tail(text("resultTail"));
  printLine(std::string(text(hex ? "resultHex" : "resultExe")) + st.outputName + tail);
  if (st.settings.mapRequested) printLine(std::string(text("resultMap")) + st.mapName + tail);
  if (st.debug && !hex) printLine(std::string(text("resultDebug")) + st.debugName + tail);
}

// The outputs in the order they are written to disk.
std::vector<OutputFile*> outputs() {
  LinkState& st = state();
  std::vector<OutputFile*> list;
  for (auto* f : {&st.output, &st.map, &st.debug}) {
    if (*f) list.push_back(f->get());
  }
  return list;
}

// The finish step: the map's last section, then the outputs go to disk when
// no error was recorded; after an error nothing this run wrote is left.
void finish() {
  // The error state is tested again after the try because a fatal message in the map's last
  // section or in a commit can be recorded there, and the outputs must then be discarded.
  LinkState& st = state();
  try {
    closeInputs();
    if (!errorRecorded()) {
      if (st.map) mapGapsAndEnd();
      if (st.debug && st.settings.outputKind() == OutputKind::Hex) st.debug.reset();
      for (OutputFile* f : outputs()) f->commit();
      if (st.linked && !st.settings.noLogo) printResults();
    }
  } catch (LinkStopped&) {
    // A failure while finishing: leave without the outputs.
  }
  if (errorRecorded()) {
    for (OutputFile* f : outputs()) f->discard();
  }
}

void memoryReport(const char* stage) {
  if (state().settings.verbose) rtl::printMemoryReport(stage);
}

void link(const std::vector<std::string>& args) {
  LinkState& st = state();
  Settings& s = st.settings;
  readLibraryEnvironment(s);
  // Help that was asked for ends the run with status 0.
  if (processArguments(args, s) == ArgumentsResult::SecondHelp) {
    setExitCode(0);
    return;
  }
  // The runtime library beside the program comes last on the path.
  std::string runtime = platform::runtimeRoot();
  if (!runtime.empty() && s.libraryPath.size() < kMaxLibraryPaths) s.libraryPath.push_back(runtime);
  setExitOptions(s.warningsExit1, s.keepUnresolved);
  if (!s.noLogo && !s.noBanner) print(std::string(text("banner")) + "\n\n");
  if (s.objects.empty()) {
    print(text("help1"));
    setExitCode(2);
    return;
  }
  if (s.smallBuffers) {
    st.objectBufferSize = 4000;
    st.imageBufferSize = 8000;
  }
  // outputKind() ranks hex before com and com before bin, so hex with either is refused here,
  // while com with bin passes and gives Com.
  if (s.hex && (s.com || s.bin)) fatal(1021);
  deriveFileNames();
  for (const PlacementEntry& p : s.placements) {
    if (p.mode != PlaceMode::None) st.placementColumn = true;
  }
  if (s.mapRequested) createMap();
  rtl::countFar(static_cast<long>(st.objectBufferSize + st.imageBufferSize));
  memoryReport("initialized");
  passOne();
  memoryReport("pass one done");
  passTwo();
  memoryReport("pass two done");
  st.image->rewind();
  switch (s.outputKind()) {
    case OutputKind::Com:
    case OutputKind::Bin: writeMemoryImage(); break;
    case OutputKind::Hex: writeHex(); break;
    case OutputKind::Exe: writeExe(); break;
  }
  memoryReport("file generated");
  // Reached only when the writer returned; the early returns and a fatal message leave it false,
  // and finish then prints no results.
  st.linked = true;
}

}  // namespace

LinkState& state() { return *stateHolder(); }

int runLinker(const std::vector<std::string>& args) {
  stateHolder() = std::make_unique<LinkState>();
  resetDiagnostics();
  installAbortHandler();
  rtl::installBreakHandler();
  rtl::MemoryConfig memory;
  memory.blockSize = 65520;
  memory.blockStep = 3276;
  memory.minBlock = 3277;
  memory.reportLineEnd = "\n";
  rtl::configureMemory(memory);
  try {
    link(args);
  } catch (LinkStopped&) {
  }
  finish();
  rtl::consoleFlush();
  // errorsExit0 overrides every status, including the 2 set when no objects are given.
  return state().settings.errorsExit0 ? 0 : exitCode();
}

}  // namespace kil
