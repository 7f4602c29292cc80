#pragma once
// The assembler's entry point: options, files, passes, object, exit.

namespace kasm {

int runAssembler(int argc, char** argv);

}  // namespace kasm
