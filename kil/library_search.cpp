// The library search of pass one: sweeps over the library path and the
// default-library names until a sweep links nothing more.
#include "kil/diagnostics.h"
#include "kil/object_reader.h"
#include "kil/pass_one.h"
#include "kil/symbols.h"
#include "platform/file.h"
#include "platform/path.h"
#include "rtl/file_search.h"

namespace kil {

namespace {

bool unresolvedName(std::string_view name) {
  SymbolEntry* e = findSymbol(name);
  if (!e || !e->unresolved) return false;
  if (state().settings.printCause) printLine(std::string(text("resolvedBy")) + std::string(name));
  return true;
}

// Scans one module from the file's current position: true when it defines a
// symbol that is still unresolved. The scan ends at MODEND or at the first
// LEDATA or LIDATA record.
bool moduleNeeded(rtl::BufferedFile& file) {
  ObjectReader r(file);
  r.expectHeader();
  bool needed = false;
  for (;;) {
    pollBreak();
    r.next();
    switch (r.type()) {
      case 0x8A: case 0x8B: case 0xA0: case 0xA2: return needed;
      case 0x90: case 0x91: {
        r.index(0, 0xFFFF);
        int seg = r.index(0, 0xFFFF);
        if (seg < 0) r.word();
        while (!r.atEnd()) {
          if (unresolvedName(r.name())) needed = true;
          r.offset();
          r.index(0, 0x7FFF);
        }
        break;
      }
      case 0xB0:
        while (!r.atEnd()) {
          if (unresolvedName(r.name())) needed = true;
          r.byte();
          uint8_t type = r.byte();
          r.communalLength();
          if (type == 0x61) r.communalLength();
        }
        break;
      default: break;
    }
  }
}

void linkFound(rtl::BufferedFile& file, std::string_view displayName, std::string_view path, uint64_t offset) {
  ObjectModuleEntry* m = appendModule(displayName, path, offset);
  if (state().settings.printModules) printLine(std::string(text("linkedModule")) + std::string(displayName));
  readModuleDefinitions(m, file);
}

// The member walk of a library file; returns the number of members linked.
int walkLibrary(rtl::BufferedFile& file, const std::string& path) {
  int linked = 0;
  for (;;) {
    uint8_t len[4];
    if (file.read(len, 4) != 4) break;
    int32_t n = static_cast<int32_t>(static_cast<uint32_t>(len[0]) | static_cast<uint32_t>(len[1]) << 8 |
                                     static_cast<uint32_t>(len[2]) << 16 | static_cast<uint32_t>(len[3]) << 24);
    if (n == 0) break;
    uint64_t namePos = file.tell();
    // A length of 80000000h or more, or one past the end of the file, is a
    // damaged library, never its end.
    if (n < 0 || namePos + static_cast<uint64_t>(n) > file.dataEnd()) fatal(1032, path);
    std::string member;
    for (;;) {
      int c = file.get();
      if (c < 0 || c == 0xFF) fatal(1009);
      if (c == 0) break;
      member += static_cast<char>(c);
    }
    uint64_t modulePos = file.tell();
    setCurrentFile(path + " (" + member + ")");
    bool needed = moduleNeeded(file);
    setCurrentFile({});
    if (needed) {
      file.seek(modulePos);
      linkFound(file, path + ": " + member, path, modulePos);
      ++linked;
      if (state().unresolvedCount == 0) break;
    }
    pollBreak();
    file.seek(namePos + static_cast<uint64_t>(n));
  }
  return linked;
}

// Tries one candidate file; returns the number of modules linked from it.
int tryFile(const std::string& path) {
  if (isOutputFile(path)) return 0;
  auto file = rtl::BufferedFile::create(path, rtl::FileMode::Read, objectBuffer());
  if (!file) return 0;
  int first = file->peek();
  if (first == 0x80) {
    setCurrentFile(path);
    bool needed = moduleNeeded(*file);
    setCurrentFile({});
    if (!needed) return 0;
    linkFound(*file, path, path, 0);
    return 1;
  }
  if (first != 0x6B) return 0;
  file->get();
  if (file->get() != 0x31) return 0;
  return walkLibrary(*file, path);
}

int scanDirectory(const std::string& dir) {
  std::string pattern = dir;
  if (pattern.empty() || !platform::isSeparatorAt(pattern, pattern.size() - 1)) pattern += '\\';
  pattern += "*.*";
  int linked = 0;
  rtl::FileSearch search;
  std::string name;
  for (bool more = search.first(pattern, name); more; more = search.next(name)) {
    if (!platform::fileNamePart(name).empty() && platform::fileNamePart(name)[0] == '.') continue;
    linked += tryFile(name);
    if (state().unresolvedCount == 0) break;
  }
  return linked;
}

// After a search that left names unresolved: the library path entries and
// the default libraries that were not found, which explains those names.
void reportMissingLibraries() {
  LinkState& st = state();
  for (const std::string& p : st.settings.libraryPath) {
    if (!platform::fileExists(p) && !platform::isDirectory(p)) report(3018, p);
  }
  for (size_t i = 1; i < st.defaultLibraries.size(); ++i) {
    bool found = false;
    for (const std::string& p : st.settings.libraryPath) found = found || platform::fileExists(p + st.defaultLibraries[i]);
    if (!found) report(3018, st.defaultLibraries[i]);
  }
}

}  // namespace

void searchLibraries() {
  LinkState& st = state();
  int total;
  do {
    total = 0;
    for (const std::string& p : st.settings.libraryPath) {
      for (size_t i = 0; i < st.defaultLibraries.size(); ++i) {
        if (st.unresolvedCount == 0) return;  // nothing could be linked any more
        std::string candidate = p + st.defaultLibraries[i];
        int n = tryFile(candidate);
        if (n == 0) n = scanDirectory(candidate);
        total += n;
      }
    }
  } while (total > 0);
  reportMissingLibraries();
}

}  // namespace kil
