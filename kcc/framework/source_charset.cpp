#include "kcc/framework/source_charset.h"

#include "platform/sjis.h"

namespace kcc {

namespace {
bool utf8 = false;
}  // namespace

void setUtf8Source(bool on) { utf8 = on; }
bool utf8Source() { return utf8; }
bool isSourceLead(unsigned char c) { return !utf8 && platform::isSjisLead(c); }

}  // namespace kcc
