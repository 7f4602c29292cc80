#pragma once
// A hash table of values by their names, compared without regard to the
// case of ASCII letters (the trail byte of a double-byte character is
// compared exactly) or, when exact, byte for byte. The name of a value is
// KeyOf()(value) and never changes while the value is in the table; a slot
// holds only the hash and the value, so the table stays small. Lookups
// allocate nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/names.h"

namespace kasm {

template <class T, class KeyOf>
class NameTable {
 public:
  explicit NameTable(bool exact = false) : exact_(exact) { slots_.resize(1024); }
  // Changing the comparison rehashes every entry.
  void setExact(bool exact) {
    if (exact == exact_) return;
    exact_ = exact;
    rehash(slots_.size());
  }
  bool exact() const { return exact_; }

  T* find(std::string_view name) {
    uint32_t h = hash(name);
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.hash == h && same(KeyOf()(s.value), name)) return &s.value;
    }
  }

  // Inserts or replaces; name is the value's name.
  T& put(std::string_view name, T value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    uint32_t h = hash(name);
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s.used = true;
        s.hash = h;
        s.value = std::move(value);
        ++count_;
        return s.value;
      }
      if (s.hash == h && same(KeyOf()(s.value), name)) {
        s.value = std::move(value);
        return s.value;
      }
    }
  }

 private:
  struct Slot {
    bool used = false;
    uint32_t hash = 0;
    T value{};
  };

  uint32_t hash(std::string_view name) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
    size_t n = name.size();
    uint32_t h = 2166136261u;
    if (exact_) {
      for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
      return h;
    }
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = p[i];
      if (c >= 0x81 && rtl::isNameLeadByte(c) && i + 1 < n) {
        h = (h ^ c) * 16777619u;
        c = p[++i];
      } else {
        c = rtl::upperAscii(c);
      }
      h = (h ^ c) * 16777619u;
    }
    return h;
  }
  // Names are short: the bytes are compared in place, and only names that
  // differ somewhere are compared again under the case rule.
  bool same(std::string_view key, std::string_view name) const {
    size_t n = key.size();
    if (n != name.size()) return false;
    const char* a = key.data();
    const char* b = name.data();
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return i == n || (!exact_ && rtl::namesEqual(key, name, false));
  }

  void grow() { rehash(slots_.size() * 2); }

  // Puts every entry again into a table of n slots (a power of two).
  void rehash(size_t n) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(n);
    count_ = 0;
    for (Slot& s : old)
      if (s.used) put(KeyOf()(s.value), std::move(s.value));
  }

  bool exact_;
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace kasm
