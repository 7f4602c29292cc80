/*
 * Passes text to an inner stream while tracking the column reached, from which padding works out
 * its TABs.
 */
#include "kcc/framework/column_writer.h"

namespace kcc {

int64_t ColumnWriter::write(const char* data, int64_t n) {
  n = writeLength(data, n);
  int64_t result = inner_.write(data, n);
  column_ = advanceColumn(column_, tabWidth_, data, static_cast<size_t>(n));
  return result;
}

int ColumnWriter::padToColumn(int column, bool atLeastOne) {
  int tabs = 0;
  while (column_ < column) {
    inner_.write("\t", 1);
    // The TAB went straight to inner_, bypassing write(), so the column is moved here: at width 8,
    // column 10 becomes 16.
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
