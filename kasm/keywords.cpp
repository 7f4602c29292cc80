/*
 * Answers what a word means in an expression or at the start of a statement under a given
 * processor selection. Two tables are filled the first time a lookup needs them and are only read
 * afterwards, so pointers to their entries stay good. An expression word has one entry guarded by
 * one mask, while a statement word has a list of variants tried in the order they were added. A
 * word that is unknown and one that the selection does not admit give the caller the same answer.
 */
#include "kasm/keywords.h"

#include <string>
#include <vector>

#include "kasm/keyword_table.h"

namespace kasm {

namespace {

// One bit shared by mask and the processor selection admits the word; the bits are alternatives,
// not requirements that add up.
struct ExprEntry {
  ExprKeyword kw;
  unsigned mask;
};

ExprKeyword opKw(Op op) {
  ExprKeyword k;
  k.kind = ExprKw::Operator;
  k.op = op;
  return k;
}
ExprKeyword typeKw(uint32_t t) {
  ExprKeyword k;
  k.kind = ExprKw::TypeName;
  k.type = t;
  return k;
}
ExprKeyword regKw(RegClass c, int n) {
  ExprKeyword k;
  k.kind = ExprKw::Register;
  k.regClass = c;
  k.reg = static_cast<int8_t>(n);
  return k;
}

KeywordTable<ExprEntry>& exprTable() {
  static KeywordTable<ExprEntry> table = [] {
    // The 102 words added below stay under the 192 that 256 slots take before the table grows.
    KeywordTable<ExprEntry> t(256);
    auto add = [&](const std::string& n, ExprKeyword k, unsigned mask = 0x0001) {
      // Of two entries with the same name the later one wins. slot() does not report a name it
      // cannot pack, so names here must be 1 to 16 ASCII bytes.
      t.slot(n) = ExprEntry{k, mask};
    };
    const std::pair<const char*, Op> ops[] = {
        {"SHORT", Op::Short}, {".TYPE", Op::DotType}, {"ADDR16", Op::Addr16}, {"ADDR32", Op::Addr32},
        {"NOSBIT", Op::NoSbit}, {"OR", Op::Or}, {"XOR", Op::Xor}, {"AND", Op::And}, {"NOT", Op::Not},
        {"EQ", Op::Eq}, {"NE", Op::Ne}, {"LT", Op::Lt}, {"LE", Op::Le}, {"GT", Op::Gt}, {"GE", Op::Ge},
        {"MOD", Op::Mod}, {"SHL", Op::Shl}, {"SHR", Op::Shr}, {"HIGH", Op::High}, {"LOW", Op::Low},
        {"HIGHWORD", Op::HighWord}, {"LOWWORD", Op::LowWord}, {"PTR", Op::Ptr}, {"OFFSET", Op::Offset},
        {"SEG", Op::Seg}, {"TYPE", Op::Type}, {"THIS", Op::This}, {"LENGTH", Op::Length}, {"SIZE", Op::Size},
        {"WIDTH", Op::Width}, {"MASK", Op::Mask}, {"LENGTHOF", Op::LengthOf}, {"SIZEOF", Op::SizeOf},
    };
    for (auto& [n, op] : ops) add(n, opKw(op));
    const std::pair<const char*, uint32_t> types[] = {
        {"BYTE", kTypeByte}, {"SBYTE", kTypeByte | kSignedType}, {"WORD", kTypeWord},
        {"SWORD", kTypeWord | kSignedType}, {"DWORD", kTypeDword}, {"SDWORD", kTypeDword | kSignedType},
        {"FWORD", kTypeFword}, {"QWORD", kTypeQword}, {"TBYTE", kTypeTbyte}, {"NEAR", kTypeNear},
        {"FAR", kTypeFar}, {"NEAR16", kTypeNear16}, {"NEAR32", kTypeNear32}, {"FAR16", kTypeFar16},
        {"FAR32", kTypeFar32},
    };
    for (auto& [n, ty] : types) add(n, typeKw(ty));
    // The place in the list is the register number stored in the entry (AH and SP are both 4), so
    // the order must not change.
    const char* r8[] = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"};
    const char* r16[] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
    const char* r32[] = {"EAX", "ECX", "EDX", "EBX", "ESP", "EBP", "ESI", "EDI"};
    for (int i = 0; i < 8; ++i) {
      add(r8[i], regKw(RegClass::R8, i));
      add(r16[i], regKw(RegClass::R16, i));
      add(r32[i], regKw(RegClass::R32, i), 0x0100);
    }
    const char* sr[] = {"ES", "CS", "SS", "DS", "FS", "GS"};
    for (int i = 0; i < 6; ++i) add(sr[i], regKw(RegClass::Seg, i), i < 4 ? 0x0001 : 0x0100);
    // Control registers keep their architectural numbers (CR0-CR4); debug
    // registers DR0-DR7 encode as 0-7 and test registers TR6/TR7 as 6/7.
    for (int i = 0; i < 5; ++i) add("CR" + std::to_string(i), regKw(RegClass::Ctrl, i), i == 4 ? 0x0020 : 0x0200);
    for (int i = 0; i < 8; ++i) add("DR" + std::to_string(i), regKw(RegClass::Debug, i), 0x0200);
    add("TR6", regKw(RegClass::Test, 6), 0x0200);
    add("TR7", regKw(RegClass::Test, 7), 0x0200);
    for (int i = 0; i < 8; ++i) add("MM" + std::to_string(i), regKw(RegClass::Mmx, i), 0x0040);
    // ST keeps regClass None and reg -1, so kind has to be tested before reg is used.
    ExprKeyword st;
    st.kind = ExprKw::St;
    add("ST", st);
    return t;
  }();
  return table;
}

// Statement keywords: the directives and the instructions.
struct StmtEntry {
  std::vector<StmtKeyword> variants;
};

KeywordTable<StmtEntry>& stmtTable() {
  static KeywordTable<StmtEntry> table = [] {
    KeywordTable<StmtEntry> t(1024);
    // The reference holds only until the next new word, so the macros below append through it at
    // once.
    auto slot = [&](const std::string& name) -> StmtEntry& { return t.slot(name); };
// Directives get mask 0, which maskAccepts would refuse; findStmtKeyword must return them before
// it tests masks.
#define DIR(name, code, sub, flags) \
  slot(#name).variants.push_back(StmtKeyword{Stmt::code, sub, 0, 0, static_cast<uint8_t>(flags), #name});
#include "kasm/directives.def"
#undef DIR
#define INSN(name, family, sub, mask)                                                                       \
  slot(#name).variants.push_back(                                                                           \
      StmtKeyword{Stmt::Instruction, sub, family, mask, static_cast<uint8_t>(FIRST | SEG | CODE), #name});
#include "kasm/instructions.def"
#undef INSN
    return t;
  }();
  return table;
}

bool maskAccepts(unsigned entryMask, unsigned cpuMask, bool no87) {
  if (entryMask & 0x4000) {
    // A coprocessor instruction needs the coprocessor and its processor
    // generation: 387-only mnemonics are refused under .8087 and .287.
    if (no87) return false;
    // The coprocessor bit is taken out so that it cannot itself count as a match: entry 4100h
    // passes with selection 0100h but fails with 4001h.
    return (entryMask & ~0x4000u & cpuMask) != 0;
  }
  return (entryMask & cpuMask) != 0;
}

}  // namespace

ExprKeyword findExprKeyword(std::string_view name, unsigned cpuMask) {
  // The longest word in the table has 8 bytes, so this early exit loses none.
  if (name.size() > 12) return ExprKeyword{};
  const ExprEntry* e = exprTable().find(name);
  if (!e || !(e->mask & cpuMask)) return ExprKeyword{};
  return e->kw;
}

const StmtKeyword* findStmtKeyword(std::string_view name, unsigned cpuMask, bool no87) {
  if (name.size() > 16) return nullptr;
  const StmtEntry* e = stmtTable().find(name);
  if (!e) return nullptr;
  for (const StmtKeyword& k : e->variants) {
    if (k.stmt != Stmt::Instruction) return &k;
    if (maskAccepts(k.mask, cpuMask, no87)) return &k;
  }
  return nullptr;
}

}  // namespace kasm
