#include "klib/library_file.h"

#include <cstdint>

#include "klib/object_module.h"

namespace klib {

// Every member must lie inside the file and the member list must end with
// its end mark: a library that is cut short or whose lengths are damaged is
// no library (an update must never drop the members it could not read).
std::optional<std::vector<Member>> parseLibrary(std::string_view b) {
  if (b.size() < 2 || static_cast<uint8_t>(b[0]) != 0x6B || static_cast<uint8_t>(b[1]) != 0x31) return std::nullopt;
  std::vector<Member> members;
  size_t at = 2;
  for (;;) {
    if (at + 4 > b.size()) return std::nullopt;
    uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
                 static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
                 static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
                 static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    if (n == 0) return members;
    size_t name = at + 4;
    if (n > b.size() - name) return std::nullopt;
    size_t end = b.find('\0', name);
    if (end == std::string_view::npos || end >= name + n) return std::nullopt;
    Member m;
    m.name = std::string(b.substr(name, end - name));
    std::string_view rest = b.substr(end + 1, name + n - end - 1);
    ModuleInfo info = analyzeModule(rest);
    if (!info.valid) return std::nullopt;
    m.module = std::string(rest.substr(0, info.length));
    members.push_back(std::move(m));
    at = name + n;
  }
}

std::string serializeLibrary(const std::vector<Member>& members) {
  std::string out = "k1";
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  for (const Member& m : members) {
    // A 5-byte name and a 100-byte module give 5 + 1 + 100 = 106.
    put32(static_cast<uint32_t>(m.name.size() + 1 + m.module.size()));
    out += m.name;
    out += '\0';
    out += m.module;
  }
  put32(0);
  return out;
}

}  // namespace klib
