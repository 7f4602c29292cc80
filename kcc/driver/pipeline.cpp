#include "kcc/driver/pipeline.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kcc/codegen/codegen.h"
#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/driver/output_file.h"
#include "kcc/icode/compile.h"
#include "kcc/lex/char_classes.h"
#include "kcc/lex/preprocessor.h"

namespace kcc {

namespace {

// The process ends right after the compilation: the program list, and the
// symbols and types it points at, are left for the operating system to
// reclaim instead of being freed record by record. (They stay reachable, so
// a leak checker does not count them.)
void keepUntilExit(std::unique_ptr<IcodeList> program) {
  static auto* kept = new std::vector<std::unique_ptr<IcodeList>>;  // never destroyed
  kept->push_back(std::move(program));
}

}  // namespace

void progress(const char* line) {
  if (!options().showProgress) return;
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// Compile mode: the preprocessor feeds the parser, which builds the syntax
// tree of the whole translation unit; when no error was reported, the tree
// becomes the program list of intermediate code (the source position is then
// reset to file "" and line 0), the optimizer rewrites and lowers it, and the
// assembly writer writes it to the "fa" file. Each phase runs only when no
// error was reported before it.
void runCompilePhases(const PipelineHooks& hooks) {
  progress("Parsing...\n");
  {
    Preprocessor pp;
    pp.open(options().sourceFile, Preprocessor::kCompile);
    ProgramFeatures features;
    std::unique_ptr<IcodeList> program = compileTranslationUnit(pp, &features, progress);
    if (program && hooks.afterGeneration) hooks.afterGeneration(*program);
    if (program && !hooks.stopAfterGeneration && diagnostics().errorCount == 0) {
      progress("Optimizing...\n");
      optimizeProgram(*program, features);
      if (hooks.afterOptimization) hooks.afterOptimization(*program);
      if (options().showIcodeCounter) {
        std::printf("icodeCounter=%d\n", static_cast<int>(features.icodeCounter));
        std::fflush(stdout);
      }
      if (diagnostics().errorCount == 0) {
        progress("Generating assembler code...\n");
        emitAssemblyFile([&](Stream& out, int tabWidth) { writeAssembly(*program, out, tabWidth); });
      }
    }
    keepUntilExit(std::move(program));
  }
}

namespace {

// Token kinds whose text can hold a line feed.
constexpr uint32_t kMayHoldLineFeeds = kLineEnd | kComment | kString | kWideString | kCharacter | kWideCharacter |
                                       kPragma | kPunctuator;

// Writes a token of the preprocessed source: its source text with a CR put
// before every LF not already preceded by one. `previous` is the byte
// written last (-1 for none).
void writeToken(BufferedTextStream& out, const Token& token, int& previous) {
  if (token.kind == kWideString) {
    out.put("L", 1);
    previous = 'L';
  }
  std::string_view text = token.text.view();
  if (text.empty()) return;
  bool mayHoldLineFeeds = (token.kind & kMayHoldLineFeeds) != 0;
  size_t start = 0;
  size_t from = 0;
  while (mayHoldLineFeeds) {
    size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) break;
    from = lf + 1;
    // A line feed that a lead byte took as its trail byte is part of that
    // character: a carriage return before it would take its place.
    if (isTrailByteAt(text, lf)) continue;
    int before = lf > 0 ? static_cast<unsigned char>(text[lf - 1]) : previous;
    out.put(text.data() + start, lf - start);
    if (before == '\r') {
      out.put("\n", 1);
    } else {
      out.put("\r\n", 2);
    }
    start = lf + 1;
  }
  out.put(text.data() + start, text.size() - start);
  previous = static_cast<unsigned char>(text.back());
}

}  // namespace

void runPreprocessOnly() {
  const CompilerOptions& o = options();
  Preprocessor pp;
  pp.open(o.sourceFile, o.keepComments ? Preprocessor::kOutputWithComments : Preprocessor::kOutput);
  OutputFile out(o.preprocessOutput);
  Token token;
  int previous = -1;
  while (true) {
    pp.next(token);
    if (token.kind == kEndOfFile) break;
    if (token.kind == kLineEnd) newReportLine();
    writeToken(out.stream(), token, previous);
  }
  out.finish();
  pp.close();
}

void emitAssemblyFile(const std::function<void(Stream& out, int tabWidth)>& emit) {
  const CompilerOptions& o = options();
  std::string name = o.asmOutput.empty() ? std::string(kDefaultAsmOutput) : o.asmOutput;
  OutputFile out(name);
  emit(out.stream(), o.tabWidth);
  out.finish();
}

}  // namespace kcc
