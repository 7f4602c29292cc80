#include "kcc/framework/framework_texts.h"

#include "frameworkTextTable.h"

namespace kcc {

static_assert(static_cast<int>(FrameworkText::Count) > 0);

const char* frameworkText(FrameworkText which) {
  size_t i = static_cast<size_t>(which);
  return i < texts::frameworkTextTable_count ? texts::frameworkTextTable[i].f[1] : "";
}

const char* frameworkTextKey(FrameworkText which) {
  size_t i = static_cast<size_t>(which);
  return i < texts::frameworkTextTable_count ? texts::frameworkTextTable[i].f[0] : "";
}

}  // namespace kcc
