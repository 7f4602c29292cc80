#pragma once
// Texts of the reporting routine (from driver_texts.txt).

namespace kcc {

enum class DriverText { ClassError, ClassWarning, ClassConfirmation, UnknownMessage, PausePrompt, QuotedText, Usage, Count };

const char* driverText(DriverText which);
const char* driverTextKey(DriverText which);

}  // namespace kcc
