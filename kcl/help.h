#pragma once
// The driver's --help and --version texts.
namespace kcl {

int printHelp();     // returns the exit status, 0
int printVersion();  // returns the exit status, 0

}  // namespace kcl
