#pragma once
// The simplified segment directives (.MODEL, .CODE, .DATA, .CONST, .DATA?,
// .STACK, .FARDATA, .FARDATA?, .STARTUP, .EXIT): ordinary segment text
// assembled through the generated-text mechanism, and the memory model
// that other directives consult.
#include "kasm/symbols.h"

namespace kasm {

// Sub-codes of the directives.
enum SimplifiedDirective {
  kSimModel, kSimCode, kSimData, kSimConst, kSimBss, kSimStack, kSimFarData, kSimFarBss, kSimStartup, kSimExit,
};

void doSimplified(int sub);

// The memory model of the current pass: code size 0 near, 1 far; data size
// 0 near, 1 far, 2 huge; the default language of procedures and
// declarations.
int modelCodeSize();
int modelDataSize();
Language modelLanguage();

// Whether .STARTUP was given in this pass (END then starts at "@Startup").
bool startupInEffect();

// Whether the segment opened now was asked for by a simplified directive;
// clears the request.
bool takeSimplifiedMark();

void resetModelForPass();

}  // namespace kasm
