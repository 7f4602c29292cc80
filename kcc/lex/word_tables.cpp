/*
 * Maps fixed words to ids through hash buckets and ids back to words through a list in order of
 * entry. The punctuator table is created once and kept, while the keyword table hangs on a
 * replaceable slot that buildKeywordTable() fills according to the dialect. keywordTable() fills
 * the slot itself when nothing has done so yet, and sortedKeywords() reads whatever table is
 * current.
 */
#include "kcc/lex/word_tables.h"

#include <algorithm>

#include "kcc/framework/string_hash.h"
#include "kcc/lex/token.h"

namespace kcc {

// A new entry goes to the front of its bucket but to the end of byId_. So when a text is entered
// twice, idOf() finds the later id, while textOf() finds the earliest text of an id.
void WordTable::add(std::string_view text, int32_t id) {
  byText_[stringHash(text) % kBuckets].insert(byText_[stringHash(text) % kBuckets].begin(), Entry{std::string(text), id});
  byId_.push_back(Entry{std::string(text), id});
  maxLength_ = std::max(maxLength_, text.size());
}

int32_t WordTable::idOf(std::string_view text) const { return idOf(text, stringHash(text)); }

// The hash must be stringHash() of this same text, since it alone picks the bucket that is
// searched.
int32_t WordTable::idOf(std::string_view text, uint32_t hash) const {
  // No stored word is longer than maxLength_, so a long identifier is turned down without looking
  // at a bucket.
  if (text.size() > maxLength_) return 0;
  for (const Entry& e : byText_[hash % kBuckets]) {
    if (e.text == text) return e.id;
  }
  return 0;
}

// Several texts may share an id: for kIdInline this gives "inline", entered before "__inline". The
// view points into the table and lives no longer than the table does.
std::string_view WordTable::textOf(int32_t id) const {
  for (const Entry& e : byId_) {
    if (e.id == id) return e.text;
  }
  return {};
}

std::vector<std::string_view> WordTable::texts() const {
  std::vector<std::string_view> out;
  for (const Entry& e : byId_) out.push_back(e.text);
  return out;
}

const WordTable& punctuatorTable() {
  // The table is never deleted, so references and views taken from it stay valid until the program
  // ends.
  static const WordTable* table = [] {
    static const struct {
      const char* text;
      int32_t id;
    } kPunctuators[] = {
        {"#", kIdHash},         {"##", kIdHashHash},     {";", kIdSemicolon},    {"{", kIdLeftBrace},
        {"}", kIdRightBrace},   {"(", kIdLeftParen},     {"[", kIdLeftBracket},  {"->", kIdArrow},
        {".", kIdDot},          {"~", kIdTilde},         {"++", kIdPlusPlus},    {"--", kIdMinusMinus},
        {"+", kIdPlus},         {"-", kIdMinus},         {"*", kIdStar},         {"&", kIdAmpersand},
        {"/", kIdSlash},        {"%", kIdPercent},       {"<<", kIdShiftLeft},   {">>", kIdShiftRight},
        {"^", kIdCaret},        {"|", kIdBar},           {"!", kIdExclaim},      {"<", kIdLess},
        {"<=", kIdLessEqual},   {">", kIdGreater},       {">=", kIdGreaterEqual}, {"==", kIdEqualEqual},
        {"!=", kIdNotEqual},    {"&&", kIdAndAnd},       {"||", kIdOrOr},        {"?", kIdQuestion},
        {"=", kIdAssign},       {"+=", kIdPlusAssign},   {"-=", kIdMinusAssign}, {"*=", kIdStarAssign},
        {"/=", kIdSlashAssign}, {"%=", kIdPercentAssign}, {"&=", kIdAndAssign},  {"^=", kIdXorAssign},
        {"|=", kIdOrAssign},    {"<<=", kIdShiftLeftAssign}, {">>=", kIdShiftRightAssign}, {",", kIdComma},
        {":", kIdColon},        {"...", kIdEllipsis},    {")", kIdRightParen},   {"]", kIdRightBracket},
    };
    WordTable* t = new WordTable;
    for (auto& p : kPunctuators) t->add(p.text, p.id);
    return t;
  }();
  return *table;
}

namespace {

// Hands out the pointer by reference, so that buildKeywordTable() can replace the table through
// it.
WordTable*& keywordTableSlot() {
  static WordTable* table = nullptr;
  return table;
}

}  // namespace

void buildKeywordTable(bool ansiKeywords) {
  static const struct {
    const char* text;
    int32_t id;
  } kKeywords[] = {
      {"auto", kIdAuto},       {"register", kIdRegister}, {"static", kIdStatic},     {"extern", kIdExtern},
      {"typedef", kIdTypedef}, {"signed", kIdSigned},     {"unsigned", kIdUnsigned}, {"void", kIdVoid},
      {"int", kIdInt},         {"char", kIdChar},         {"short", kIdShort},       {"long", kIdLong},
      {"float", kIdFloat},     {"double", kIdDouble},     {"struct", kIdStruct},     {"union", kIdUnion},
      {"enum", kIdEnum},       {"const", kIdConst},       {"volatile", kIdVolatile}, {"_far", kIdFar},
      {"_near", kIdNear},      {"_syscall", kIdSyscall},  {"_stdcall", kIdStdcall},  {"_pascal", kIdPascal},
      {"sizeof", kIdSizeof},   {"if", kIdIf},             {"else", kIdElse},         {"while", kIdWhile},
      {"do", kIdDo},           {"for", kIdFor},           {"switch", kIdSwitch},     {"case", kIdCase},
      {"default", kIdDefault}, {"break", kIdBreak},       {"continue", kIdContinue}, {"return", kIdReturn},
      {"goto", kIdGoto},       {"_Bool", kIdBool},        {"inline", kIdInline},     {"__inline", kIdInline},
      {"restrict", kIdRestrict}, {"__restrict", kIdRestrict}, {"_Static_assert", kIdStaticAssert},
      {"_fastcall", kIdFastcall}, {"__fastcall", kIdFastcall}, {"_cdecl", kIdCdecl}, {"__cdecl", kIdCdecl},
  };
  static const struct {
    const char* text;
    int32_t id;
  } kExtensions[] = {
      {"far", kIdFar}, {"near", kIdNear}, {"syscall", kIdSyscall}, {"stdcall", kIdStdcall}, {"pascal", kIdPascal},
  };
  WordTable* t = new WordTable;
  for (auto& k : kKeywords) t->add(k.text, k.id);
  if (!ansiKeywords) {
    for (auto& k : kExtensions) t->add(k.text, k.id);
  }
  // The new table is complete before the old one goes. Deleting the old one invalidates references
  // and views obtained from keywordTable() earlier, so a rebuild must not happen while any are in
  // use.
  WordTable*& slot = keywordTableSlot();
  delete slot;
  slot = t;
}

const WordTable& keywordTable() {
  // Without an earlier build the extended set applies, with "far", "near" and the like as
  // keywords.
  if (!keywordTableSlot()) buildKeywordTable(false);
  return *keywordTableSlot();
}

std::vector<std::string> sortedKeywords() {
  std::vector<std::string> names;
  // The names are copied into strings, so the result outlives a rebuild of the table.
  for (std::string_view t : keywordTable().texts()) names.emplace_back(t);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kcc
