// The driver's command line: the forms an option's value can take, the cases
// that are errors, and what reaches the tools for the options whose mapping
// is not a plain copy (-U, -O, -w, -Wl file names).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "kcl/options.h"
#include "kcl/tool_commands.h"

namespace {

using kcl::parseCommandLine;

bool has(const std::vector<std::string>& args, const std::string& a) {
  return std::find(args.begin(), args.end(), a) != args.end();
}

TEST(CommandLine, ValuesJoinedOrSeparate) {
  auto p = parseCommandLine({"-Iinc", "-I", "other", "-o", "out.exe", "-DA", "-D", "B=2", "-lm", "-l", "x",
                             "-j", "3", "a.c"});
  ASSERT_TRUE(p.errors.empty());
  const kcl::DriverOptions& o = p.options;
  EXPECT_EQ(o.includeDirs, (std::vector<std::string>{"inc", "other"}));
  EXPECT_EQ(o.output, "out.exe");
  EXPECT_EQ(kcl::effectiveMacros(o.macros, nullptr), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_EQ(o.jobs, 3);
  ASSERT_EQ(o.inputs.size(), 3u);  // -l names keep their place among the files
  EXPECT_EQ(o.inputs[0].kind, kcl::InputKind::LibraryName);
  EXPECT_EQ(o.inputs[2].path, "a.c");
}

// "-j" without a number takes no argument, so a file may follow it.
TEST(CommandLine, JobsWithoutCountLeavesTheNextFile) {
  auto p = parseCommandLine({"-j", "a.c"});
  ASSERT_TRUE(p.errors.empty());
  EXPECT_GE(p.options.jobs, 1);
  ASSERT_EQ(p.options.inputs.size(), 1u);
}

TEST(CommandLine, StagesTakeTheEarliest) {
  EXPECT_EQ(parseCommandLine({"-c", "-S", "a.c"}).options.stage, kcl::Stage::Assembly);
  EXPECT_EQ(parseCommandLine({"-S", "-c", "a.c"}).options.stage, kcl::Stage::Assembly);
  EXPECT_EQ(parseCommandLine({"-E", "-c", "a.c"}).options.stage, kcl::Stage::Preprocess);
}

TEST(CommandLine, Errors) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"-q", "a.c"},          // unknown option
           {"-mhuge", "a.c"},      // no such model
           {"a.txt"},              // unknown file kind
           {"-o"},                 // value missing
           {"-D=1", "a.c"},        // empty macro name
           {"-UX=1", "a.c"},       // -U takes a name only
           {"-j0", "a.c"},         // no jobs
           {"--charset=latin1", "a.c"},
           {"-", "a.c"},           // standard input
       }) {
    EXPECT_FALSE(parseCommandLine(args).errors.empty()) << args[0];
  }
}

TEST(CommandLine, DoubleDashEndsOptions) {
  auto p = parseCommandLine({"--", "-odd.c"});
  ASSERT_TRUE(p.errors.empty());
  ASSERT_EQ(p.options.inputs.size(), 1u);
  EXPECT_EQ(p.options.inputs[0].path, "-odd.c");
}

TEST(Macros, UndefineCancelsEarlierDefinitionsOnly) {
  auto p = parseCommandLine({"-DA=1", "-DB", "-UA", "-UC", "-DA=3", "a.c"});
  std::vector<std::string> unmatched;
  EXPECT_EQ(kcl::effectiveMacros(p.options.macros, &unmatched), (std::vector<std::string>{"B=1", "A=3"}));
  EXPECT_EQ(unmatched, (std::vector<std::string>{"C"}));
}

class ToolArguments : public ::testing::Test {
 protected:
  std::vector<std::string> kcc(std::vector<std::string> args) {
    args.push_back("a.c");
    options_ = parseCommandLine(args).options;
    kcl::ToolContext ctx{options_, installation_, "/rt", "sjis"};
    return kcl::compileCommand(ctx, "a.c", "/tmp/a.asm", false).args;
  }
  kcl::DriverOptions options_;
  kcl::Installation installation_{"kcc", "kasm", "kil", "/rt"};
};

TEST_F(ToolArguments, OptimisationKeepsTheStackCheck) {
  auto o0 = kcc({"-O0"});
  EXPECT_TRUE(has(o0, "-omisc:0"));
  auto o1 = kcc({});
  EXPECT_FALSE(has(o1, "-o") || has(o1, "-omisc:0") || has(o1, "-gs:0"));
  auto o2 = kcc({"-O2"});
  auto o = std::find(o2.begin(), o2.end(), "-o");
  ASSERT_NE(o, o2.end());
  EXPECT_NE(std::find(o, o2.end(), "-gs:1"), o2.end());  // after -o, which turns it off
  EXPECT_TRUE(has(kcc({"-O2", "-fno-stack-check"}), "-gs:0"));
}

TEST_F(ToolArguments, NoWarningsHidesEveryCompilerWarning) {
  auto w = kcc({"-w"});
  EXPECT_TRUE(has(w, "-wn:5000"));
  EXPECT_TRUE(has(w, "-wn:8050"));
  EXPECT_FALSE(has(w, "-wn:2000"));
  auto one = kcc({"-Wno-5080", "-Wno-3004"});  // 3004 is kasm's
  EXPECT_TRUE(has(one, "-wn:5080"));
  EXPECT_FALSE(has(one, "-wn:3004"));
}

TEST_F(ToolArguments, RuntimeHeadersLastAndOptional) {
  auto args = kcc({"-Iinc"});
  auto inc = std::find(args.begin(), args.end(), "-pi:inc/");
  auto rt = std::find(args.begin(), args.end(), "-pi:/rt/include/");
  ASSERT_NE(inc, args.end());
  EXPECT_GT(rt, inc);
  EXPECT_FALSE(has(kcc({"-nostdinc"}), "-pi:/rt/include/"));
}

// kil runs in the run's folder: names in -Wl options are made absolute (or,
// for files, relative to that folder), and '/' options go out with '-', which
// no tool takes for a path.
TEST_F(ToolArguments, LinkerOptionsSurviveTheFolderChange) {
  options_ = parseCommandLine({"-Wl,/mlist,/m,extra.obj,-l../lib/x.klb,/pf", "a.c"}).options;
  kcl::ToolContext ctx{options_, installation_, "/rt", "sjis"};
  std::string cwd = std::filesystem::current_path().string();
  std::string parent = std::filesystem::current_path().parent_path().string();
  auto args = kcl::linkCommand(ctx, {}, {}, cwd + "/scratch", "program.exe").args;
  EXPECT_TRUE(has(args, "-m" + cwd + "/list"));
  EXPECT_TRUE(has(args, "-m"));
  EXPECT_TRUE(has(args, "../extra.obj"));
  EXPECT_TRUE(has(args, "-l" + parent + "/lib/x.klb"));
  EXPECT_TRUE(has(args, "-pf"));
}

}  // namespace
