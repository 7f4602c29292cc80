#include "kcl/tool_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "kcl/kcc_warnings.h"

namespace kcl {

namespace {

namespace fs = std::filesystem;

// Warning numbers of each tool, for -Wno-NNNN.
constexpr int kKccFirstWarning = 5000, kKccLastWarning = 9999;
constexpr int kKasmFirstWarning = 3000, kKasmLastWarning = 4999;

fs::path absoluteFrom(const std::string& path, const std::string& base) {
  fs::path p = fs::path(path).is_absolute() ? fs::path(path) : fs::path(base) / path;
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : resolved;
}

std::string currentDirectory() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

// The letter after the '/' or '-' of a tool option, lower case; 0 for a file.
char optionLetter(const std::string& arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
}

std::string asDirectory(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::vector<std::pair<std::string, std::string>> charsetEnvironment(const ToolContext& ctx) {
  return {{"KESTREL_CHARSET", ctx.charset}};
}

void addCompilerWarnings(const DriverOptions& o, std::vector<std::string>& args) {
  if (o.warnings == WarningLevel::None) {
    for (int n : kKccWarningNumbers) args.push_back("-wn:" + std::to_string(n));
  }
  if (o.warnings == WarningLevel::All || o.warnings == WarningLevel::Extra) args.push_back("-wenum");
  if (o.warnings == WarningLevel::Extra) args.push_back("-wnt");
  for (int n : o.suppressedWarnings) {
    if (n >= kKccFirstWarning && n <= kKccLastWarning) args.push_back("-wn:" + std::to_string(n));
  }
}

// -O0 clears the default bits 0xFF00 (kcc's "omisc"); -O2 is kcc's "o",
// which also turns the stack check off: it is turned on again unless
// -fno-stack-check asked for that.
void addOptimisation(const DriverOptions& o, std::vector<std::string>& args) {
  if (o.optimisation == Optimisation::None) args.push_back("-omisc:0");
  if (o.optimisation == Optimisation::Full) args.push_back("-o");
  bool check = o.stackCheck.value_or(true);
  if (!check) args.push_back("-gs:0");
  else if (o.optimisation == Optimisation::Full || o.stackCheck) args.push_back("-gs:1");
}

void addAssemblerWarnings(const DriverOptions& o, std::vector<std::string>& args) {
  if (o.warnings == WarningLevel::None) args.push_back("-w0");
  if (o.warnings == WarningLevel::All || o.warnings == WarningLevel::Extra) args.push_back("-w2");
  for (int n : o.suppressedWarnings) {
    if (n >= kKasmFirstWarning && n <= kKasmLastWarning) args.push_back("-wn" + std::to_string(n));
  }
  if (o.warningsAsErrors) args.push_back("-r");
}

// The switches a hand-written source can test to serve every model and
// processor: FARCODE, FARDATA and CPU186, each 0 or 1.
void addModelSwitches(const Target& t, std::vector<std::string>& args) {
  args.push_back(std::string("-dFARCODE=") + (farCode(t.model) ? "1" : "0"));
  args.push_back(std::string("-dFARDATA=") + (farData(t.model) ? "1" : "0"));
  args.push_back(std::string("-dCPU186=") + (t.cpu == Cpu::I186 ? "1" : "0"));
}

// Options go to the tools written with '-': to them an argument that starts
// with '/' and has a second '/' is a path ("/l/home/u/lib" would be one).
std::string asDashOption(const std::string& arg) {
  if (arg.size() > 1 && arg[0] == '/' && arg.find('/', 1) == std::string::npos) return "-" + arg.substr(1);
  return arg;
}

// kil options that name a file, relative to the user's directory, made
// absolute since kil runs elsewhere ("/mlist" -> "-m/home/u/list"); a file
// name is made relative to kil's folder.
std::string linkerPassThrough(const std::string& given, const std::string& cwd, const std::string& folder) {
  std::string arg = asDashOption(given);
  if (arg.empty()) return arg;
  if (arg[0] == '@') return "@" + absoluteFrom(arg.substr(1), cwd).string();
  if (arg[0] != '-') return toolPathArgument(arg, folder);
  char letter = optionLetter(arg);
  if ((letter == 'm' || letter == 'l') && arg.size() > 2) return arg.substr(0, 2) + absoluteFrom(arg.substr(2), cwd).string();
  return arg;
}

bool asksForListing(const std::vector<std::string>& kasmOptions) {
  return std::any_of(kasmOptions.begin(), kasmOptions.end(), [](const std::string& a) { return optionLetter(a) == 'l'; });
}

// kasm options that name a file or folder (/l, /e, /i), made absolute for a
// kasm that runs in its own folder; a listing or error file without a name
// goes to the user's directory as STEM.lst or STEM.err.
std::string assemblerPassThrough(const std::string& given, const std::string& cwd, const std::string& stem) {
  std::string arg = asDashOption(given);
  char letter = optionLetter(arg);
  if (letter != 'l' && letter != 'e' && letter != 'i') return arg;
  std::string option = arg.substr(0, 2);
  if (arg.size() > 2) return option + absoluteFrom(arg.substr(2), cwd).string();
  if (letter == 'i') return arg;
  return option + cwd + "/" + stem + (letter == 'l' ? ".lst" : ".err");
}

}  // namespace

std::vector<std::string> effectiveMacros(const std::vector<MacroOption>& macros, std::vector<std::string>* unmatched) {
  std::vector<const MacroOption*> live;
  for (const MacroOption& m : macros) {
    auto same = [&](const MacroOption* d) { return d->name == m.name; };
    bool had = std::find_if(live.begin(), live.end(), same) != live.end();
    live.erase(std::remove_if(live.begin(), live.end(), same), live.end());
    if (!m.undefine) live.push_back(&m);
    else if (!had && unmatched) unmatched->push_back(m.name);
  }
  std::vector<std::string> result;
  for (const MacroOption* m : live) result.push_back(m->name + "=" + m->value);
  return result;
}

Command compileCommand(const ToolContext& ctx, const std::string& source, const std::string& output,
                       bool preprocessOnly) {
  const DriverOptions& o = ctx.options;
  const Target& t = o.target;
  // kcc takes an existing absolute path as a file name (no option looks like
  // one ending in .c), so its messages show the path as typed.
  std::string sourceArgument = source[0] == '/' ? source : toolPathArgument(source, "");
  Command c{Tool::Compiler, ctx.installation.kcc, {sourceArgument}, "", charsetEnvironment(ctx)};
  std::vector<std::string>& args = c.args;
  args.emplace_back(compilerModelOption(t.model));
  if (t.cpu == Cpu::I186) args.push_back("-186");
  if (t.floatingPoint == FloatingPoint::Emulator) args.push_back("-emul");
  if (t.os == TargetOs::None) args.push_back("-os:none");
  if (o.noStdLib) args.push_back("-zl");
  if (o.debug) args.push_back("-zi");
  addOptimisation(o, args);
  if (o.unsignedChar) args.push_back(*o.unsignedChar ? "-j" : "-j:0");
  addCompilerWarnings(o, args);
  for (const std::string& m : effectiveMacros(o.macros, nullptr)) args.push_back("-d:" + m);
  for (const std::string& dir : o.includeDirs) args.push_back("-pi:" + asDirectory(dir));
  if (!o.noStdInc) args.push_back("-pi:" + asDirectory(ctx.runtimeRoot + "/include"));
  if (o.noStdInc) c.env.emplace_back("KESTREL_RUNTIME", "");  // nor the headers beside kcc
  args.insert(args.end(), o.compilerExtra.begin(), o.compilerExtra.end());
  args.push_back((preprocessOnly ? "-fp:" : "-fa:") + output);
  return c;
}

Command assembleCommand(const ToolContext& ctx, const std::string& source, const std::string& cSource,
                        const std::string& object, const std::string& workFolder) {
  const DriverOptions& o = ctx.options;
  std::string cwd = currentDirectory();
  std::string stem = stemOf(cSource.empty() ? source : cSource);
  // A listing's work file has a fixed name in kasm's current directory: with
  // one, kasm runs in its own folder and every path it is given is absolute.
  bool ownFolder = asksForListing(o.assemblerExtra);
  auto folderOption = [&](const std::string& option, const std::string& dir) {
    return option + (ownFolder ? absoluteFrom(dir, cwd).string() : dir);
  };
  Command c{Tool::Assembler, ctx.installation.kasm, {}, ownFolder ? workFolder : "", charsetEnvironment(ctx)};
  c.args.push_back(toolPathArgument(source, c.cwd));
  c.env.emplace_back("TMP", workFolder);
  std::vector<std::string>& args = c.args;
  args.push_back("-s");
  if (!cSource.empty()) {
    if (o.debug) args.push_back("-z_src:" + cSource);
  } else {
    if (o.debug) args.push_back("-zi");
    addModelSwitches(o.target, args);
    for (const std::string& m : effectiveMacros(o.macros, nullptr)) args.push_back("-d" + m);
    if (ownFolder) args.push_back("-i" + cwd);  // INCLUDE finds a file as given, from the user's directory
    std::string folder = fs::path(source).parent_path().string();
    if (!folder.empty()) args.push_back(folderOption("-i", folder));
    for (const std::string& dir : o.includeDirs) args.push_back(folderOption("-i", dir));
  }
  addAssemblerWarnings(o, args);
  for (const std::string& extra : o.assemblerExtra) {
    args.push_back(ownFolder ? assemblerPassThrough(extra, cwd, stem) : asDashOption(extra));
  }
  args.push_back("-fo" + object);
  return c;
}

Command linkCommand(const ToolContext& ctx, const std::vector<std::string>& objects,
                    const std::vector<std::string>& libraries, const std::string& folder,
                    const std::string& outputName) {
  const DriverOptions& o = ctx.options;
  Command c{Tool::Linker, ctx.installation.kil, {}, folder, charsetEnvironment(ctx)};
  std::vector<std::string>& args = c.args;
  if (linksCom(o.target.model) && !o.noStdLib) {
    args.push_back(toolPathArgument(ctx.runtimeRoot + "/" + comStartupObject(o.target), folder));
  }
  for (const std::string& obj : objects) args.push_back(toolPathArgument(obj, folder));
  args.push_back("-nologo");
  args.push_back("-e" + outputName);
  if (linksCom(o.target.model)) args.push_back("-c");
  if (o.warningsAsErrors) args.push_back("-r");
  for (const std::string& lib : libraries) args.push_back("-l" + absoluteFrom(lib, currentDirectory()).string());
  if (!o.noStdLib) args.push_back("-l" + asDirectory(absoluteFrom(ctx.runtimeRoot, currentDirectory()).string()));
  if (o.noStdLib) c.env.emplace_back("KESTREL_RUNTIME", "");  // nor the libraries beside kil
  std::string cwd = currentDirectory();
  for (const std::string& extra : o.linkerExtra) args.push_back(linkerPassThrough(extra, cwd, folder));
  return c;
}

std::string toolPathArgument(const std::string& path, const std::string& childCwd) {
  fs::path p(path);
  if (childCwd.empty() && p.is_relative()) return path[0] == '-' ? "./" + path : path;
  std::string cwd = currentDirectory();
  fs::path base = absoluteFrom(childCwd.empty() ? cwd : childCwd, cwd);
  fs::path relative = absoluteFrom(path, cwd).lexically_relative(base);
  std::string text = relative.empty() ? path : relative.string();
  return text[0] == '-' ? "./" + text : text;
}

}  // namespace kcl
