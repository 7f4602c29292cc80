#pragma once
// The two tables of fixed words: punctuators and keywords. Each maps text to
// id and id to text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kcc {

class WordTable {
 public:
  void add(std::string_view text, int32_t id);
  // The id of text, or 0.
  int32_t idOf(std::string_view text) const;
  // The same with the text's stringHash() already computed.
  int32_t idOf(std::string_view text, uint32_t hash) const;
  // The (first entered) text of id, or "".
  std::string_view textOf(int32_t id) const;
  // Every text in the table.
  std::vector<std::string_view> texts() const;

 private:
  struct Entry {
    std::string text;
    int32_t id;
  };
  static constexpr size_t kBuckets = 256;
  std::vector<Entry> byText_[kBuckets];
  std::vector<Entry> byId_;
  size_t maxLength_ = 0;
};

// The punctuator table (created on first use).
const WordTable& punctuatorTable();

// The keyword table; built by buildKeywordTable (at start-up, after the
// options: with ansiKeywords only the underscore forms of far, near,
// syscall, stdcall and pascal are keywords).
const WordTable& keywordTable();
void buildKeywordTable(bool ansiKeywords);

// The keyword names, sorted in ascending byte order (the "?key" list).
std::vector<std::string> sortedKeywords();

}  // namespace kcc
