/*
 * Hands the command line to runAssembler and returns its result as the exit status.
 */
#include "kasm/driver.h"

int main(int argc, char** argv) { return kasm::runAssembler(argc, argv); }
