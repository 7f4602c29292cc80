#pragma once
// A table from reserved words to values. Reserved words are ASCII, at most
// 16 bytes long and compared without regard to case, so a name is packed
// once into two integers of lower-case bytes and a lookup hashes and
// compares integers. A name with a byte of 80h or above is no reserved word
// (a double-byte character never equals ASCII letters).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kasm {

template <class T>
class KeywordTable {
 public:
  static constexpr size_t kMaxLength = 16;

  // slots: a power of two, about twice the number of words (the table
  // grows when it is three quarters full).
  explicit KeywordTable(size_t slots) : slots_(slots) {
    while ((size_t{1} << bits_) < slots) ++bits_;
  }

  T* find(std::string_view name) {
    Key k;
    if (!pack(name, k)) return nullptr;
    for (size_t i = slotOf(k);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.value == 0) return nullptr;
      if (s.key.lo == k.lo && s.key.hi == k.hi) return &values_[s.value - 1];
    }
  }

  // The value of a word, made empty when the word is new (valid until the
  // next new word).
  T& slot(std::string_view name) {
    Key k;
    pack(name, k);
    Slot& s = slotFor(k);
    if (s.value == 0) {
      values_.emplace_back();
      s.key = k;
      s.value = static_cast<uint32_t>(values_.size());
      if (values_.size() * 4 > slots_.size() * 3) grow();
      return values_.back();
    }
    return values_[s.value - 1];
  }

 private:
  struct LowerTable {
    unsigned char c[256];
    constexpr LowerTable() : c() {
      for (int i = 0; i < 256; ++i) c[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    }
  };
  static constexpr LowerTable kLower{};
  struct Key {
    uint64_t lo = 0, hi = 0;  // bytes 0-7 and 8-15, lower case, zero after the end
  };
  // The slots hold the keys and the places of the values, so that a
  // probe reads little memory.
  struct Slot {
    Key key;
    uint32_t value = 0;  // 1 + the index in values_; 0: a free slot
  };

  // Bytes from..to of the name in lower case, the first in the low byte;
  // the bytes ORed together go to seen.
  static uint64_t packed(const unsigned char* p, size_t from, size_t to, unsigned& seen) {
    uint64_t w = 0;
    for (size_t i = from; i < to; ++i) {
      seen |= p[i];
      w |= static_cast<uint64_t>(kLower.c[p[i]]) << (8 * (i - from));
    }
    return w;
  }

  static bool pack(std::string_view name, Key& k) {
    size_t n = name.size();
    if (n == 0 || n > kMaxLength) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
    unsigned seen = 0;
    k.lo = packed(p, 0, n < 8 ? n : 8, seen);
    k.hi = n > 8 ? packed(p, 8, n, seen) : 0;
    return seen < 0x80;
  }

  // The slot of the key, or the free slot where it belongs.
  Slot& slotFor(const Key& k) {
    for (size_t i = slotOf(k);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (s.value == 0 || (s.key.lo == k.lo && s.key.hi == k.hi)) return s;
    }
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    ++bits_;
    for (const Slot& s : old)
      if (s.value) slotFor(s.key) = s;
  }

  // The high bits of a multiplicative hash.
  size_t slotOf(const Key& k) const {
    uint64_t h = (k.lo ^ (k.hi * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> (64 - bits_));
  }

  std::vector<Slot> slots_;
  std::vector<T> values_;
  unsigned bits_ = 1;
};

}  // namespace kasm
