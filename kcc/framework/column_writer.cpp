#include "kcc/framework/column_writer.h"

namespace kcc {

int advanceColumn(int column, int tabWidth, const char* data, size_t n) {
  size_t from = 0;
  for (size_t i = n; i > 0; --i) {
    if (data[i - 1] == '\n') {
      from = i;
      column = 0;
      break;
    }
  }
  for (size_t i = from; i < n; ++i) {
    char c = data[i];
    if (c == '\t') column = (column / tabWidth + 1) * tabWidth;
    else if (c != '\r') ++column;
  }
  return column;
}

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
