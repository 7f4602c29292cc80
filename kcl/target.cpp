/*
 * Turns the words of machine options into fields of a Target, and those fields into the option,
 * folder names and extension that the tools need. applyMachineChoice looks a word up in one table;
 * the other functions compute their result from the argument alone. Tiny shares Small's compiler
 * option and library folder, and differs in its extension and start-up object.
 */
#include "kcl/target.h"

#include <array>

namespace kcl {

namespace {

struct MachineChoice {
  std::string_view word;
  void (*apply)(Target&);
};

// Each entry sets one field, so choices combine, and of two for the same field the later wins:
// small then large leaves Large.
constexpr std::array<MachineChoice, 11> kMachineChoices = {{
    {"tiny", [](Target& t) { t.model = Model::Tiny; }},
    {"small", [](Target& t) { t.model = Model::Small; }},
    {"compact", [](Target& t) { t.model = Model::Compact; }},
    {"medium", [](Target& t) { t.model = Model::Medium; }},
    {"large", [](Target& t) { t.model = Model::Large; }},
    {"8086", [](Target& t) { t.cpu = Cpu::I8086; }},
    {"186", [](Target& t) { t.cpu = Cpu::I186; }},
    {"8087", [](Target& t) { t.floatingPoint = FloatingPoint::Coprocessor; }},
    {"emul", [](Target& t) { t.floatingPoint = FloatingPoint::Emulator; }},
    {"os=dos", [](Target& t) { t.os = TargetOs::Dos; }},
    {"os=none", [](Target& t) { t.os = TargetOs::None; }},
}};

}  // namespace

bool applyMachineChoice(Target& target, std::string_view word) {
  for (const MachineChoice& choice : kMachineChoices) {
    if (choice.word == word) {
      choice.apply(target);
      return true;
    }
  }
  // No word matched, and the target is as it was.
  return false;
}

bool farCode(Model model) { return model == Model::Medium || model == Model::Large; }
bool farData(Model model) { return model == Model::Compact || model == Model::Large; }
bool linksCom(Model model) { return model == Model::Tiny; }

std::string_view compilerModelOption(Model model) {
  switch (model) {
    case Model::Compact: return "-ac";
    case Model::Medium: return "-am";
    case Model::Large: return "-al";
    default: return "-as";
  }
}

std::string_view cpuFolder(Cpu cpu) { return cpu == Cpu::I186 ? "186" : "8086"; }

std::string_view modelFolder(Model model) {
  switch (model) {
    case Model::Compact: return "compact";
    case Model::Medium: return "medium";
    case Model::Large: return "large";
    default: return "small";
  }
}

// The folder is fixed to small, the one modelFolder gives for Tiny; an I186 target yields
// 186/small/com.obj.
std::string comStartupObject(const Target& target) {
  return std::string(cpuFolder(target.cpu)) + "/small/com.obj";
}

std::string_view programExtension(Model model) { return linksCom(model) ? ".com" : ".exe"; }

}  // namespace kcl
