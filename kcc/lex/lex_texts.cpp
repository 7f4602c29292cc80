/*
 * Uses the enumerator's value as the table row, so LexText must keep the row order; field 0 is the
 * key, field 1 the text.
 */
#include "kcc/lex/lex_texts.h"

#include <cstddef>

#include "kcc/framework/text_table.h"
#include "lexTextTable.h"

namespace kcc {

const char* lexText(LexText which) {
  return tableField(texts::lexTextTable, texts::lexTextTable_count, static_cast<size_t>(which), 1);
}

const char* lexTextKey(LexText which) {
  return tableField(texts::lexTextTable, texts::lexTextTable_count, static_cast<size_t>(which), 0);
}

}  // namespace kcc
