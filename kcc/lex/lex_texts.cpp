#include "kcc/lex/lex_texts.h"

#include <cstddef>

#include "lexTextTable.h"

namespace kcc {

const char* lexText(LexText which) {
  size_t i = static_cast<size_t>(which);
  return i < texts::lexTextTable_count ? texts::lexTextTable[i].f[1] : "";
}

const char* lexTextKey(LexText which) {
  size_t i = static_cast<size_t>(which);
  return i < texts::lexTextTable_count ? texts::lexTextTable[i].f[0] : "";
}

}  // namespace kcc
