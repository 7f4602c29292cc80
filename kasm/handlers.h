#pragma once
// The statement handlers, one per directive or instruction family group.
#include <string_view>

namespace kasm {

// Segments, groups, ASSUME (segments.cpp).
void doSegment(std::string_view name);
void doEnds(std::string_view name);
void doGroup(std::string_view name);
void doAssume();
void doUseSize(int bits);
void doUseStack(int bits);
void closeOpenSegment();

// Labels and procedures (procs.cpp).
void doLabel(std::string_view name);
void doLLabel(std::string_view name);
void doColon(std::string_view name, int sub);
void doProc(std::string_view name);
void doEndp(std::string_view name);
void doLocal();
void doProto(std::string_view name);
void beforeStatementInProc(bool isLocal);
void emitProcEpilogue();

// Public, external and communal symbols, equates (publics.cpp).
void doPublic();
void doExtrn(int sub);
void doComm();
void doEqu(std::string_view name, int sub);
void doAssign(std::string_view name);
void doEnum();
void doTypedef(std::string_view name);

// Data directives, structures and records (data.cpp).
void doData(std::string_view name, int sub);
void doStruc(std::string_view name);
void doRecord(std::string_view name);
void doStructVariable(std::string_view name, struct Symbol* type);
void doOrg();
void doAlign(int n);
void doIncludebin();

// Module-level directives (module.cpp).
void doIncludelib();
void doDosseg();
void doEnd();
void doInclude();
void doComment();
void doRadix();
void doTitle();
void doEcho();
void doOption();
void doProcessor(int sub);

// Conditional assembly (conditional.cpp).
void doIf(int sub);
void doElseIf(int sub);
void doElse();
void doEndif();
void doErr(int sub);
bool conditionalSkipping();
// Handles a line while skipping; returns true when the line was consumed.
bool skipConditionalLine(std::string_view first);

// Instructions (encoder.cpp).
void doInstruction(int family, int sub, std::string_view mnemonic);

}  // namespace kasm
