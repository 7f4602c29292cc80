#pragma once
// Shift-JIS texts of the generator's messages (from icode_texts.txt).
#include <string>
#include <string_view>

namespace kcc {

const char* icodeText(std::string_view key);
// The operator name of message 2150 by intermediate-code operator id.
const char* operatorName(int icodeId);
// The same by C punctuator id (unary operators applied to constants).
const char* cOperatorName(int punctuatorId);

}  // namespace kcc
