/*
 * Maps an enumerator by its position to a row of the generated table, where field 0 holds the key
 * and field 1 the text.
 */
#include "kcc/framework/framework_texts.h"

#include "frameworkTextTable.h"
#include "kcc/framework/text_table.h"

namespace kcc {

const char* frameworkText(FrameworkText which) {
  return tableField(texts::frameworkTextTable, texts::frameworkTextTable_count, static_cast<size_t>(which), 1);
}

const char* frameworkTextKey(FrameworkText which) {
  return tableField(texts::frameworkTextTable, texts::frameworkTextTable_count, static_cast<size_t>(which), 0);
}

}  // namespace kcc
