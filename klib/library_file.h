#pragma once
// The .klb container: "k1", then members (a 4-byte length N counted from the
// member name, the name with a 0x00 terminator, the module's records), and a
// length of 0 at the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klib {

struct Member {
  std::string name;
  std::string module;  // the records, THEADR to MODEND
};

// nullopt when the bytes are not a library: a member that runs past the
// end, a length of 80000000h or more, or no end mark.
std::optional<std::vector<Member>> parseLibrary(std::string_view bytes);
std::string serializeLibrary(const std::vector<Member>& members);

}  // namespace klib
