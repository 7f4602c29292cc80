/*
 * Passes bytes on unchanged and keeps column_ in step with them; padToColumn() writes its TABs
 * straight to inner_, so it advances column_ itself.
 */
#include "kcc/framework/column_writer.h"

namespace kcc {

int64_t ColumnWriter::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  int64_t result = inner_.write(data, n);
  int64_t from = 0;
  for (int64_t i = n; i > 0; --i) {
    if (data[i - 1] == '\n') {
      from = i;
      column_ = 0;
      break;
    }
  }
  for (int64_t i = from; i < n; ++i) {
    char c = data[i];
    // With a tab width of 8, column 5 goes to 8 and column 8 to 16.
    if (c == '\t') column_ = (column_ / tabWidth_ + 1) * tabWidth_;
    else if (c != '\r') ++column_;
  }
  return result;
}

int ColumnWriter::padToColumn(int column, bool atLeastOne) {
  int tabs = 0;
  while (column_ < column) {
    inner_.write("\t", 1);
    column_ = (column_ / tabWidth_ + 1) * tabWidth_;
    ++tabs;
  }
  if (atLeastOne && tabs == 0) {
    inner_.write("\t", 1);
    column_ = (column_ / tabWidth_ + 1) * tabWidth_;
    ++tabs;
  }
  return tabs;
}

}  // namespace kcc
