#pragma once
// Pass one: every module's definitions, the symbol resolution and the
// library search; then placement, the map's first sections and the files
// written after pass two are prepared.
#include <string_view>

#include "kil/link.h"
#include "rtl/buffered_file.h"

namespace kil {

// Appends a module entry to the link order.
ObjectModuleEntry* appendModule(std::string_view displayName, std::string_view filePath, uint64_t fileOffset);

// Reads one module's definitions from file, starting at the entry's offset.
void readModuleDefinitions(ObjectModuleEntry* m, rtl::BufferedFile& file);

// Opens an input file for reading: fatal 1005 when it cannot be opened, and
// when it is one of this run's outputs.
std::unique_ptr<rtl::BufferedFile> openInput(std::string_view path);
// True when path names the same file as one of the outputs of this run.
bool isOutputFile(std::string_view path);

// Library search (only called while externals remain).
void searchLibraries();

void passOne();

}  // namespace kil
