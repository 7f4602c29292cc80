#include "kasm/driver.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <new>

#include "kasm/assembler.h"
#include "kasm/codestream.h"
#include "kasm/diagnostics.h"
#include "kasm/handlers.h"
#include "kasm/high_level.h"
#include "kasm/lexer.h"
#include "kasm/listing.h"
#include "kasm/objwriter.h"
#include "kasm/simplified_segments.h"
#include "kasm/statement.h"
#include "kasm_texts.h"
#include "platform/args.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/message_output.h"
#include "platform/output_file.h"
#include "platform/path.h"
#include "rtl/abort.h"
#include "rtl/console.h"
#include "rtl/format.h"
#include "rtl/memory.h"
#include "rtl/names.h"

namespace kasm {

Assembler* A = nullptr;

namespace {

// The buffers of the run's files (each the memory of all its pages).
constexpr size_t kObjectBuffer = 16384;
constexpr size_t kErrorFileBuffer = 4096;
constexpr size_t kIntermediateBuffer = 65536;

void onAbort(rtl::AbortKind kind, std::string_view text) {
  A->ioFailed = kind != rtl::AbortKind::OutOfMemory;
  switch (kind) {
    case rtl::AbortKind::CannotOpen: report(1003, text); break;
    case rtl::AbortKind::TemporaryFile: report(1004); break;
    case rtl::AbortKind::WriteFailed: report(1006); break;
    case rtl::AbortKind::SeekFailed: report(1007); break;
    case rtl::AbortKind::ReadFailed: report(1007); break;
    case rtl::AbortKind::OutOfMemory: report(1036, text); break;
  }
  A->aborted = true;
  finishRun();
}

// Both calls come before an output file is opened, so there is nothing for finishRun to close.
[[noreturn]] void usageExit(bool syntaxError) {
  printBanner();
  if (syntaxError) rtl::consoleWrite(uiText("syntax"));
  rtl::consoleWrite(uiText("usageShort"));
  rtl::consoleFlush();
  std::exit(2);
}

[[noreturn]] void helpExit() {
  printBanner();
  rtl::requestedWrite(uiText("usageLong1"));
  rtl::consoleFlush();
  platform::waitForKey(platform::NoTerminal::ReadStdinByte);
  rtl::requestedWrite(uiText("usageLong2"));
  rtl::consoleFlush();
  std::exit(0);
}

void badOption(const std::string& arg, OptionResult r) {
  switch (r) {
    case OptionResult::TooManyDefines: report(1027, arg); break;
    case OptionResult::TooManyIncludes: report(1032, arg); break;
    case OptionResult::TooManySuppressed: report(1037, arg); break;
    default: report(1002, arg); break;
  }
}

// Tries the option on a scratch record, so asking leaves the real options untouched.
bool validOption(const std::string& text) {
  Options scratch;
  return applyOption(scratch, text) == OptionResult::Ok;
}

// The name of an output file: a directory given with /fo, /l or /e gets the
// base name and the extension; the probe never opens or truncates the file.
std::string outputName(const std::string& given, const char* ext) {
  if (given.empty()) return A->baseName + ext;
  if (platform::isDirectory(given)) return platform::withTrailingSeparator(given) + A->baseName + ext;
  return given;
}

// Names are compared first; the platform check then covers one file reached by two different
// names.
bool sameAsSource(const std::string& name) {
  if (rtl::namesEqual(name, A->sourceName)) return true;
  return platform::sameFile(name, A->sourceName);
}

// Each output of the run is checked against the source and the outputs
// named before it: two outputs of one file would destroy each other.
void checkOutputName(const std::string& name, std::vector<std::string>& earlier) {
  if (sameAsSource(name)) report(1005);
  for (const std::string& e : earlier)
    if (platform::sameOutput(name, e)) report(1038, name);
  earlier.push_back(name);
}

// Puts back the state that each pass starts from. The segment list and the error counts are kept,
// since they carry over from pass to pass.
void resetPass() {
  A->phaseError = false;
  A->generatedLabels = 0;
  A->anonLabels = 0;
  A->radix = 10;
  A->endSeen = false;
  A->afterEndWarned = false;
  A->closingPushed = false;
  A->linesThisPass = 0;
  A->cpuMask = 0x4001;
  A->cpuValue = 0x0101;
  A->no87 = false;
  A->modelGiven = false;
  A->curSeg = nullptr;
  A->curStruct = nullptr;
  A->wordSize32 = false;
  A->stack32 = false;
  for (auto& a : A->assume) a = nullptr;
  A->procs.clear();
  A->procSequence = 0;
  A->conds.clear();
  A->commentDepth = 0;
  A->externals.clear();
  A->communals.clear();
  A->debugLinesOn = true;
  A->hllLineNew = false;
  A->jumpOrdinal = 0;
  // What jumpLongNext holds becomes jumpLong for this pass, so the copy must come before the clear
  // or it is lost.
  A->jumpLong = A->jumpLongNext;
  A->jumpLongNext.clear();
  for (Symbol* s : A->segments) {
    s->segInfo->definedThisPass = false;
    s->segInfo->loc = 0;
    s->segInfo->size = 0;
    s->segInfo->highest = 0;
    s->segInfo->lines.clear();
  }
  resetCodeStream();
  resetHighLevelForPass();
  resetModelForPass();
  listBeginPass();
}

void sizeSummary() {
  long total = 0;
  for (Symbol* s : A->segments) {
    if (s->kind != SymKind::Segment) continue;
    long size = static_cast<long>(std::max(s->segInfo->size, s->segInfo->highest));
    total += size;
    std::string line = "    " + s->name + " ...";
    // Dots pad the name to 12 characters: CODE gets 8 more, while a longer name gets none and
    // shifts its columns.
    if (s->name.size() < 12) line.append(12 - s->name.size(), '.');
    line += rtl::formatDecimal(size, 6) + " bytes";
    if (s->segInfo->group) line += "   (" + s->segInfo->group->name + ")";
    rtl::consoleWrite(line + "\n");
  }
  rtl::consoleWrite("    Total .........." + rtl::formatDecimal(total, 6) + " bytes\n");
}

void applyDefines() {
  for (const std::string& d : A->opt.defines) {
    // N=1=2 splits at the first sign into N and 1=2. Without a sign, substr(0, npos) takes the
    // whole text as the name and the value is empty.
    size_t eq = d.find('=');
    std::string name = d.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : d.substr(eq + 1);
    defineInitialText(name, value);
  }
}

void checkUndefinedFrames() {
  for (Symbol* g : A->groups)
    for (Symbol* m : g->groupInfo->members)
      if (m->kind != SymKind::Segment) report(2002, m->name);
}

// Pass 0 is followed by pass 1 unless an abort ends the run. From then on another pass runs while
// phaseError is set and no error has been reported, up to pass 100, where the 1018 abort stops it.
// The source file is moved into the input stack for each pass and handed back afterwards.
void runPasses(std::unique_ptr<rtl::BufferedFile>& source) {
  for (A->pass = 0;; ++A->pass) {
    resetPass();
    source->rewind();
    InputLevel main;
    main.kind = InputLevel::File;
    main.file = std::move(source);
    main.name = A->sourceName;
    A->inputs.clear();
    A->inputs.push_back(std::move(main));
    if (A->pass == 0) applyDefines();
    runPass();
    if (!A->conds.empty()) report(1012);
    A->leadingWord.clear();
    // Take the main source back for the next pass.
    while (A->inputs.size() > 1) {
      if (A->inputs.back().file) A->inputs.back().file->close();
      A->inputs.pop_back();
    }
    // Moved out before the clear, which would otherwise destroy the file object along with its
    // level.
    source = std::move(A->inputs.front().file);
    A->inputs.clear();
    if (A->pass == 0) {
      A->pass0Generated = A->generatedLabels;
      A->pass0Anon = A->anonLabels;
      continue;
    }
    // A later pass must create as many labels as pass 0 did; a difference is an abort.
    if (A->anonLabels != A->pass0Anon || A->generatedLabels != A->pass0Generated) report(1033);
    if (!A->phaseError || A->errors > 0) break;
    if (A->pass >= 100) report(1018);
  }
  if (A->errors == 0) checkUndefinedFrames();
}

}  // namespace

int runAssembler(int argc, char** argv) {
  static Assembler state;
  A = &state;
  rtl::setAbortHandler(onAbort);
  // Memory that cannot be had ends the run with the memory abort instead of
  // a crash (a second failure while reporting it is not caught again).
  std::set_new_handler([] {
    std::set_new_handler(nullptr);
    report(1036, "32bit memory allocation");
  });
  rtl::startStamp();
  // Defaults are in the option record; temporary directory from TMP.
  if (auto tmp = rtl::environment("TMP")) {
    std::string t = tmp->substr(0, tmp->find(';'));
    A->tempDir = t;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) usageExit(false);
  std::vector<std::string> sources;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && a == "--help") {
      A->opt.help = true;
      continue;
    }
    bool optionLike = !optionsEnded && platform::isOptionArgument(a, !a.empty() && validOption(a.substr(1)));
    if (optionLike) {
      OptionResult r = applyOption(A->opt, a.substr(1));
      if (r != OptionResult::Ok) badOption(a, r);
      continue;
    }
    sources.push_back(a);
  }
  A->symbols.setCaseSensitive(A->opt.caseSensitive);
  if (A->opt.utf8Source) setUtf8Source();
  printBanner();
  if (A->opt.help) helpExit();
  if (sources.size() != 1) usageExit(true);
  rtl::installBreakHandler();
  // Source name: cut at ';', ".asm" when the name has no extension and no
  // file of that name exists.
  std::string src = sources[0].substr(0, sources[0].find(';'));
  std::string file(platform::fileNamePart(src));
  std::string base = file.substr(0, file.find('.'));
  if (base.size() > 260) report(1003, src);
  src = platform::nameWithDefaultExtension(src, ".asm");
  A->sourceName = src;
  A->baseName = base;
  rtl::poolAllocate(64);  // the first pool block: the tables start here
  size_t sourceBuffer = A->opt.saveMemory ? 8192 : 61440;
  auto source = rtl::BufferedFile::create(src, rtl::FileMode::Read, sourceBuffer);
  if (!source) report(1003, src);
  std::vector<std::string> outputs;
  A->objectName = outputName(A->opt.objectNameGiven ? A->opt.objectName : std::string(), ".obj");
  checkOutputName(A->objectName, outputs);
  if (A->opt.listing) {
    // Set once it is known to be an output of its own (finishRun may
    // remove it).
    std::string listing = outputName(A->opt.listingName, ".lst");
    checkOutputName(listing, outputs);
    A->listingName = listing;
  }
  if (A->opt.errorFile) {
    A->errorName = outputName(A->opt.errorFileName, ".err");
    checkOutputName(A->errorName, outputs);
  }
  A->object = rtl::BufferedFile::create(A->objectName, rtl::FileMode::Write, kObjectBuffer);
  if (A->opt.errorFile) {
    A->errorFile = rtl::BufferedFile::create(A->errorName, rtl::FileMode::Write, kErrorFileBuffer);
    A->errorFile->writeString(platform::toOutputCharset(uiText("errorFileHead")));
  }
  A->itr = rtl::BufferedFile::createTemporary(A->tempDir, "$$KASM.ITR.", kIntermediateBuffer);
  // The file buffers are the run's direct allocations.
  rtl::countNear(
      static_cast<long>(sourceBuffer + kObjectBuffer + kIntermediateBuffer + (A->opt.errorFile ? kErrorFileBuffer : 0)));
  if (A->opt.memoryReport) rtl::printMemoryReport("initialized");
  if (!A->opt.silent) rtl::consoleWrite(A->sourceName + "\n");
  runPasses(source);
  source->close();
  if (A->errors == 0 && checkPublicsForObject()) writeObjectModule();
  if (A->opt.memoryReport) rtl::printMemoryReport("object file generated");
  writeListing();
  if (A->errors == 0 && !A->opt.silent) sizeSummary();
  finishRun();
}

}  // namespace kasm
