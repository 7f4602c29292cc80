// The middle of the compiler through its library entry: what later phases
// read from the program list after generation has ended.
#include <gtest/gtest.h>

#include "kcc/driver/options.h"
#include "kcc/icode/compile.h"
#include "kcc/lex/preprocessor.h"
#include "kcc/lex/word_tables.h"
#include "tests/support/testsupport.h"

namespace kcc {
namespace {

// Compiles inside the test process, not in a separate kcc run, so global state such as options()
// carries over from one test to the next.
class Library : public testing::Test {
 protected:
  // The preprocessor ends with this call while the returned list lives on, so the tests see what
  // the records keep after the front end is done. Features are filled in when a pointer is given.
  std::unique_ptr<IcodeList> compile(const std::string& source, ProgramFeatures* features = nullptr) {
    buildKeywordTable(false);
    dir_.write("t.c", source);
    Preprocessor preprocessor;
    preprocessor.open(dir_.file("t.c"), Preprocessor::kCompile);
    return compileTranslationUnit(preprocessor, features);
  }

  // Searches depth first in list order, a record's own symbol before its body, so the first match
  // wins. Returns null when no record carries the name.
  static const Symbol* find(const IcodeList& list, const std::string& name) {
    for (const IcodePtr& record : list) {
      if (const Symbol* s = record->symbol(); s && s->name == name) return s;
      if (const IcodeList* body = record->body())
        if (const Symbol* s = find(*body, name)) return s;
    }
    return nullptr;
  }

  testsupport::TempDir dir_;
};

// Tag records of closed scopes stay: the back end needs the sizes.
TEST_F(Library, StructTypesOutliveTheirScopes) {
  auto program = compile("void f(void) { struct In { char c; long l; } local; local.l = 1; }\n");
  ASSERT_TRUE(program);
  const Symbol* local = find(*program, "local");
  ASSERT_NE(local, nullptr);
  // The cast below is unchecked, so the test must stop here if the type is no struct.
  ASSERT_TRUE(local->type->isStruct());
  const StructTag* tag = static_cast<const StructType*>(local->type)->tag();
  // The char takes byte 0, the long is aligned to offset 2 and takes 4 bytes: 2 + 4 = 6.
  EXPECT_EQ(tag->size, 6);
  ASSERT_NE(tag->findMember("l"), nullptr);
  EXPECT_EQ(tag->findMember("l")->offset, 2);
}

TEST_F(Library, SegmentPragmaMarksLaterSymbols) {
  auto program = compile("int before;\n#pragma segment MYSEG,MYCLASS\nint inside;\n#pragma segment\nint after;\n");
  ASSERT_TRUE(program);
  EXPECT_EQ(find(*program, "before")->segment, nullptr);
  const SegmentRecord* segment = find(*program, "inside")->segment;
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->name, "MYSEG");
  EXPECT_EQ(segment->className, "MYCLASS");
  EXPECT_EQ(find(*program, "after")->segment, nullptr);
}

TEST_F(Library, FeaturesForTheOptimizer) {
  ProgramFeatures features;
  // One source sets all three flags: r is a register variable, the goto needs a label, and b.f is
  // a bit-field.
  auto program = compile(
      "struct B { int f : 3; } b;\nint g(void) { register int r = 1; if (r) goto out; b.f = 2; out: return r; }\n",
      &features);
  ASSERT_TRUE(program);
  EXPECT_TRUE(features.usesStatementLabels);
  EXPECT_TRUE(features.usesRegisterKeyword);
  EXPECT_TRUE(features.usesBitFields);
  EXPECT_GT(features.icodeCounter, 0);
}

TEST_F(Library, LocalsAndTemporariesLieNearInLargeModel) {
  options().farCode = 1;
  options().farData = 1;
  auto program = compile("int g;\nint f(int p) { int l = p; return l * g; }\n");
  // The options are global, so they go back to 0 before the first assertion: a failing ASSERT
  // leaves the test at once and would otherwise pass large model on to later tests.
  options().farCode = 0;
  options().farData = 0;
  ASSERT_TRUE(program);
  EXPECT_TRUE(find(*program, "l")->type->qualifiers() & qual::Near);
  EXPECT_TRUE(find(*program, "p")->type->qualifiers() & qual::Near);
  // The global shows the contrast: under the same options it is not marked near.
  EXPECT_FALSE(find(*program, "g")->type->qualifiers() & qual::Near);
}

}  // namespace
}  // namespace kcc
