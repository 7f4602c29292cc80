#pragma once
// The phases of one compilation (see compiler.cpp for the start-up that
// precedes them).
#include <functional>

#include "kcc/framework/stream.h"
#include "kcc/icode/icode.h"

namespace kcc {

// Where a caller may look at the program list between the phases (test
// programs print it). `stopAfterGeneration` ends compile mode after
// intermediate-code generation: nothing is optimised or written.
struct PipelineHooks {
  bool stopAfterGeneration = false;
  std::function<void(IcodeList&)> afterGeneration;
  std::function<void(IcodeList&)> afterOptimization;
};

// Compile mode: parse the source and, when no error was reported, generate,
// optimise and write the assembly text.
void runCompilePhases(const PipelineHooks& hooks = {});

// Preprocess-only mode: writes the preprocessed source to the "fp" file.
void runPreprocessOnly();

// Writes the assembly output: opens the "fa" file (or "KestrelC_ASM.tmp")
// for writing, replacing an existing file, hands it to `emit` with the tab
// width, and closes it. A file that cannot be opened, written or closed ends
// the run with the fatal message 1110; a fatal message during `emit` leaves
// no partial file behind.
void emitAssemblyFile(const std::function<void(Stream& out, int tabWidth)>& emit);

// Prints a progress line when the option "dspcl" is set.
void progress(const char* line);

}  // namespace kcc
