#pragma once
// The clean-up that runs on every exit of kcc, also after a fatal message:
// after errors the default assembly file "KestrelC_ASM.tmp" is deleted, and an
// output file this run opened but did not finish is removed, so that no
// partial output is left behind.
#include <string>

namespace kcc {

// Registers the clean-up (once, at start-up).
void installExitCleanup();

// An output file this run has just opened for writing (it is removed at
// exit unless finishOutputFile is called for it).
void registerOutputFile(const std::string& name);
void finishOutputFile(const std::string& name);

}  // namespace kcc
