/*
 * Finds message texts by string key; operator names use keys such as "op5" or "c5", and an answer
 * of exactly "?" is replaced by the "unknownOperator" text.
 */
#include "kcc/icode/texts.h"

#include "icodeTextTable.h"
#include "kcc/parse/text_lookup.h"

namespace kcc {

const char* icodeText(std::string_view key) {
  return lookupText(texts::icodeTextTable, texts::icodeTextTable_count, key);
}

namespace {

const char* named(const std::string& key) {
  const char* text = icodeText(key);
  return text[0] == '?' && text[1] == '\0' ? icodeText("unknownOperator") : text;
}

}  // namespace

const char* operatorName(int icodeId) { return named("op" + std::to_string(icodeId)); }

const char* cOperatorName(int punctuatorId) { return named("c" + std::to_string(punctuatorId)); }

}  // namespace kcc
