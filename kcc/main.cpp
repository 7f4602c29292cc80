// kcc: the C compiler. The whole program lives in the driver library so that
// tests and fuzzers can call it.
#include "kcc/driver/compiler.h"

int main(int argc, char** argv) { return kcc::runCompiler(argc, argv); }
