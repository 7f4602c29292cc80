#pragma once
// A hash table from names to values, compared without regard to the case of
// ASCII letters (the trail byte of a double-byte character is compared
// exactly) or, when exact, byte for byte. Lookups allocate nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/names.h"

namespace kasm {

template <class T>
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
      if (s.hash == h && same(s.key, name)) return &s.value;
    }
  }

  // Inserts or replaces.
  T& put(std::string_view name, T value) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    uint32_t h = hash(name);
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s.used = true;
        s.hash = h;
        s.key = std::string(name);
        s.value = std::move(value);
        ++count_;
        return s.value;
      }
      if (s.hash == h && same(s.key, name)) {
        s.value = std::move(value);
        return s.value;
      }
    }
  }

 private:
  struct Slot {
    bool used = false;
    uint32_t hash = 0;
    std::string key;
    T value{};
  };

  uint32_t hash(std::string_view name) const {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < name.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(name[i]);
      if (!exact_) {
        if (rtl::isNameLeadByte(c) && i + 1 < name.size()) {
          h = (h ^ c) * 16777619u;
          c = static_cast<unsigned char>(name[++i]);
        } else {
          c = rtl::upperAscii(c);
        }
      }
      h = (h ^ c) * 16777619u;
    }
    return h;
  }
  bool same(const std::string& key, std::string_view name) const { return rtl::namesEqual(key, name, exact_); }

  void grow() { rehash(slots_.size() * 2); }

  // Puts every entry again into a table of n slots (a power of two).
  void rehash(size_t n) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(n);
    count_ = 0;
    for (Slot& s : old)
      if (s.used) put(s.key, std::move(s.value));
  }

  bool exact_;
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace kasm
