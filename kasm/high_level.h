#pragma once
// The high-level control directives (.IF, .WHILE, .REPEAT, .SWITCH and their
// companions): conditions compiled into CMP/TEST and jumps to generated
// labels, assembled as generated text.

namespace kasm {

// Sub-codes of the directives.
enum HighLevelDirective {
  kHlIf = 1, kHlElseIf, kHlElse, kHlEndIf, kHlWhile, kHlEndW, kHlRepeat, kHlUntil, kHlUntilCxz, kHlForever,
  kHlBreak, kHlContinue, kHlSwitch, kHlCase, kHlDefault, kHlEndSw,
};

void doHighLevel(int sub);

// Whether a high-level block is open (ENDS is then abort 1029).
bool highLevelBlockOpen();

void resetHighLevelForPass();

}  // namespace kasm
