#pragma once
// The program the driver builds for: memory model, processor, floating point
// and operating-system library, and what each choice means for the tools.
#include <string>
#include <string_view>

namespace kcl {

// tiny is small-model code linked with the .COM start-up into a .COM file.
enum class Model { Tiny, Small, Compact, Medium, Large };
enum class Cpu { I8086, I186 };
enum class FloatingPoint { Coprocessor, Emulator };
enum class TargetOs { Dos, None };

struct Target {
  Model model = Model::Small;
  Cpu cpu = Cpu::I8086;
  FloatingPoint floatingPoint = FloatingPoint::Coprocessor;
  TargetOs os = TargetOs::Dos;
};

// Applies one -m choice ("large", "186", "emul", "os=none", ...); false when
// the word is not a choice.
bool applyMachineChoice(Target& target, std::string_view word);

bool farCode(Model model);
bool farData(Model model);
bool linksCom(Model model);  // the output is a .COM file

// The compiler's model option: -as, -ac, -am or -al (tiny compiles as small).
std::string_view compilerModelOption(Model model);

// Folder names of the runtime's libraries: "8086" or "186", and "small",
// "compact", "medium" or "large" (tiny uses the small-model libraries).
std::string_view cpuFolder(Cpu cpu);
std::string_view modelFolder(Model model);

// The .COM start-up object, relative to the runtime root; it is linked first,
// in place of the .EXE start-up that the library would supply.
std::string comStartupObject(const Target& target);

// The default extension of the linked program: ".com" or ".exe".
std::string_view programExtension(Model model);

}  // namespace kcl
