#pragma once
// Macros and the process-wide macro table.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kcc {

// One piece of a macro's replacement.
struct MacroPiece {
  enum class Kind : uint8_t {
    Text,       // literal text (whitespace and comments included)
    Parameter,  // the argument's text
    Stringize,  // "#parameter": the argument's text as a string literal
  };
  Kind kind = Kind::Text;
  std::string text;        // Text: the text
  int parameter = 0;       // Parameter, Stringize: the parameter index
  bool joinedBefore = false;  // a "##" directly before this piece joins it to the previous one
  bool rawArgument = false;   // Parameter next to "##": the argument is not expanded first
  // Parameter: ", ## __VA_ARGS__": an empty variable argument takes the ','
  // before it away.
  bool dropsCommaWhenEmpty = false;

  bool operator==(const MacroPiece& o) const {
    return kind == o.kind && text == o.text && parameter == o.parameter;
  }
};

enum class BuiltinMacro : uint8_t {
  None = 0,
  Line = 1,          // __LINE__
  File = 2,          // __FILE__
  Date = 3,          // __DATE__
  Time = 4,          // __TIME__
  ErrorNumber = 5,   // __ERROR_NUMBER__
  WarningNumber = 6, // __WARNING_NUMBER__
  Version = 7,       // _KC_VERSION
  Empty = 8,         // defined only to be tested; expands to nothing
};

struct Macro {
  std::string name;
  std::vector<MacroPiece> replacement;
  uint8_t paramCount = 0;
  // Defined with a parameter list, also an empty one: a use needs its
  // parentheses, as in "f()".
  bool functionLike = false;
  // The last parameter is "..." (__VA_ARGS__) or "name...": it takes the
  // rest of the arguments, commas included.
  bool variadic = false;
  BuiltinMacro builtin = BuiltinMacro::None;

  bool sameDefinition(const Macro& o) const {
    return paramCount == o.paramCount && functionLike == o.functionLike && variadic == o.variadic &&
           builtin == o.builtin && replacement == o.replacement;
  }
};

// Name -> macro. A name has at most one definition; defining it again
// replaces the old one. The table is a flat array of (hash, macro) slots,
// probed in order and grown to stay at most half full, so that a lookup costs
// about one cache line however many macros a source defines.
class MacroTable {
 public:
  MacroTable();
  ~MacroTable();
  MacroTable(const MacroTable&) = delete;
  MacroTable& operator=(const MacroTable&) = delete;

  const Macro* find(std::string_view name) const;
  // The same with the name's stringHash() already computed.
  const Macro* find(std::string_view name, uint32_t hash) const {
    size_t i = slotOf(name, hash);
    return i == kNoSlot ? nullptr : slots_[i].macro;
  }
  // Enters the macro; returns the definition it replaced (or null).
  std::unique_ptr<Macro> define(std::unique_ptr<Macro> macro);
  // Removes the macro of that name; false when there was none.
  bool undefine(std::string_view name) { return take(name) != nullptr; }
  // Removes the macro of that name and hands it over (null when none).
  std::unique_ptr<Macro> take(std::string_view name);
  size_t size() const { return count_; }

 private:
  struct Slot {
    uint32_t hash = 0;
    bool removed = false;  // a macro was here: probing goes on past it
    Macro* macro = nullptr;
  };
  static constexpr size_t kNoSlot = ~size_t{0};
  // The index of the slot holding the macro of that name, or kNoSlot.
  size_t slotOf(std::string_view name, uint32_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.macro) {
        if (!s.removed) return kNoSlot;
      } else if (s.hash == hash && s.macro->name == name) {
        return i;
      }
    }
  }
  void grow();
  std::vector<Slot> slots_;
  size_t count_ = 0;
  size_t used_ = 0;  // slots holding a macro or marked removed
};

MacroTable& macroTable();

// Defines an object-like macro whose replacement is one piece of text (the
// option "d"); the macro definer of options.h.
void defineOptionMacro(std::string_view name, std::string_view replacement);

// Enters the predefined macros (after the options, at start-up).
void enterPredefinedMacros();

}  // namespace kcc
