// Which functions become public symbols of the module: an inline
// definition (every file-level declaration inline, none extern) is the
// file's own function, any other external definition is public.
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace {

struct LinkageCase {
  const char* name;
  const char* source;  // defines f and g; g calls f
  bool fPublic;
};

void PrintTo(const LinkageCase& c, std::ostream* os) { *os << c.name; }

class Linkage : public testing::TestWithParam<LinkageCase> {};

TEST_P(Linkage, OfTheDefinition) {
  const LinkageCase& c = GetParam();
  testsupport::TempDir dir;
  dir.write("t.c", std::string(c.source) + "\nint g(void) { return f(); }\n");
  testsupport::RunOptions run;
  run.cwd = dir.path();
  testsupport::RunResult r = testsupport::run(testsupport::kccPath(), {"t.c", "-fa:t.asm"}, run);
  ASSERT_EQ(r.exitCode, 128) << testsupport::fromSjis(r.out);
  std::string text = dir.read("t.asm");
  EXPECT_EQ(text.find("public\t_f") != std::string::npos, c.fPublic) << text;
  EXPECT_NE(text.find("public\t_g"), std::string::npos);
  // The function is there in either case, and no reference goes outside.
  EXPECT_NE(text.find("proc"), std::string::npos);
  EXPECT_EQ(text.find("extrn\t_f"), std::string::npos) << text;
  // An initialized extern object is defined here, and public.
  if (std::string(c.source).find("extern int x = 1") != std::string::npos) {
    EXPECT_NE(text.find("public\t_x"), std::string::npos) << text;
    EXPECT_EQ(text.find("extrn\t_x"), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inline, Linkage,
    testing::Values(LinkageCase{"InlineDefinition", "inline int f(void) { return 1; }", false},
                    LinkageCase{"RepeatedInline", "inline int f(void);\ninline int f(void) { return 1; }", false},
                    LinkageCase{"StaticInline", "static inline int f(void) { return 1; }", false},
                    LinkageCase{"ExternInline", "extern inline int f(void) { return 1; }", true},
                    LinkageCase{"LaterExternDeclaration", "inline int f(void) { return 1; }\nextern int f(void);", true},
                    LinkageCase{"LaterPlainDeclaration", "inline int f(void) { return 1; }\nint f(void);", true},
                    LinkageCase{"EarlierPlainDeclaration", "int f(void);\ninline int f(void) { return 1; }", true},
                    LinkageCase{"PlainDefinition", "int f(void) { return 1; }", true},
                    LinkageCase{"ExternDefinition", "extern int f(void) { return 1; }", true},
                    LinkageCase{"ExternObjectDefinition", "extern int x = 1;\nint f(void) { return x; }", true}),
    [](const testing::TestParamInfo<LinkageCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A function declared inline that is no public symbol and that nothing
// refers to is left out; one that is used, or used by a used one, stays.
TEST(Linkage, UnusedInlineFunctionsAreLeftOut) {
  testsupport::TempDir dir;
  dir.write("t.c",
            "static inline const char *hello(void) { return \"shared\"; }\n"
            "static inline int leaf(int x) { return x + 1; }\n"
            "static inline int chain(int x) { return leaf(x) * 2; }\n"
            "static inline int unusedSelf(int x) { return x ? unusedSelf(x - 1) : 0; }\n"
            "inline int local(int x) { return x - 1; }\n"
            "static inline int viaChain(int x) { return leaf(x); }\n"
            "static inline int used(int x) { return viaChain(x) * 3; }\n"
            "static int plain(int x) { return x; }\n"
            "const char *g(void) { return \"shared\"; }\n"
            "int h(int x) { return used(x); }\n");
  testsupport::RunOptions run;
  run.cwd = dir.path();
  // With "gf" the literal of the function left out is the one g uses.
  testsupport::RunResult r = testsupport::run(testsupport::kccPath(), {"t.c", "-gf", "-fa:t.asm"}, run);
  ASSERT_EQ(r.exitCode, 128) << testsupport::fromSjis(r.out);
  std::string text = dir.read("t.asm");
  for (const char* gone : {"hello$", "chain$", "unusedSelf$", "local$"})
    EXPECT_EQ(text.find(std::string(gone) + "\t"), std::string::npos) << gone << "\n" << text;
  for (const char* kept : {"leaf$", "viaChain$", "used$", "plain$", "_g", "_h"})
    EXPECT_NE(text.find(std::string(kept) + "\t"), std::string::npos) << kept << "\n" << text;
  testsupport::RunResult kasm = testsupport::run(testsupport::kasmPath(), {"t.asm"}, run);
  EXPECT_EQ(kasm.exitCode, 0) << testsupport::fromSjis(kasm.out);
}

}  // namespace
