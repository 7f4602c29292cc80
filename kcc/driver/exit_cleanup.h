#pragma once
// The clean-up that runs on every exit of kcc, also after a fatal message:
// after errors the default assembly file "KestrelC_ASM.tmp" is deleted. (An
// unfinished output never replaced its file: see output_file.h.)

namespace kcc {

// Registers the clean-up (once, at start-up).
void installExitCleanup();

}  // namespace kcc
