// The intermediate-code records and operands through the library: labels,
// the text forms, the operator table and location identity.
#include <gtest/gtest.h>

#include "kcc/icode/icode.h"
#include "kcc/parse/symbols.h"
#include "kcc/parse/types.h"

namespace kcc {
namespace {

// Label numbers are drawn from global counters, and the tests compare names such as top_1
// literally, so the counters are reset before each test.
class IcodeModel : public testing::Test {
 protected:
  void SetUp() override { resetIcodeCounters(); }
  // The record's text without its "line,seq " prefix.
  static std::string text(const Icode& record) {
    // Cuts after the first space, so later spaces in the record stay. With no space at all, npos +
    // 1 wraps to 0 and the whole text comes back.
    std::string s = record.render();
    return s.substr(s.find(' ') + 1);
  }
};

TEST_F(IcodeModel, LabelNumbers) {
  // A second argument of 1 reuses the current number, still 0 after the reset; 0 draws a new one.
  // So top takes 1, and ent and bot share it.
  IcodeLabel reused("ent", 1);
  EXPECT_EQ(reused.name(), "ent_0");
  IcodeLabel top("top", 0), ent("ent", 1), bot("bot", 1);
  EXPECT_EQ(top.name(), "top_1");
  EXPECT_EQ(ent.name(), "ent_1");
  EXPECT_EQ(bot.name(), "bot_1");
  // The argument -1 ends up as number -2, and the name shows a negative number as L plus its
  // magnitude.
  IcodeLabel local("done", -1);
  EXPECT_EQ(local.number, -2);
  EXPECT_EQ(local.name(), "done_L2");
  EXPECT_EQ(text(local), "LABEL done_L2");
}

TEST_F(IcodeModel, BytesStopAfterTwentyOne) {
  const Type* twenty = newArrayType(basicType(basic::SChar), 20);
  BytesOperand b20(twenty, std::string(20, 'A'));
  std::string twentyText = "(signed char[20])";
  for (int i = 0; i < 20; ++i) twentyText += " 41";
  EXPECT_EQ(b20.render(), twentyText);
  const Type* more = newArrayType(basicType(basic::SChar), 21);
  // Twenty bytes print without a suffix; the 21st brings "...21 bytes", although all 21 (41 is hex
  // for 'A') are still printed.
  BytesOperand b21(more, std::string(21, 'A'));
  std::string expected = "(signed char[21])";
  for (int i = 0; i < 21; ++i) expected += " 41";
  EXPECT_EQ(b21.render(), expected + "...21 bytes");
}

TEST_F(IcodeModel, InstructionTexts) {
  Symbol* x = newSymbol("x", intType(), 0);
  Symbol* y = newSymbol("y", intType(), 0);
  VarOperand vx(x), vy(y);
  IntConst two(intType(), 2);
  IcodeLabel target("els", 0);

  // The flag true gives the NOT form. With one operand there is no comparison, hence "(no-opcd)
  // [null]".
  IcodeIf test(&vx, &target, true);
  EXPECT_EQ(text(test), "IF NOT (int)x (no-opcd) [null] GOTO els_1 (signF=0)");

  // SignedBit travels inside the operator code and shows up as the "(s)" suffix.
  IcodeExpr division(op::Div | op::SignedBit, &vx, &vx, &two);
  EXPECT_EQ(text(division), "(int)x = (int)x / (int)2 (s)");
  IcodeExpr move(op::Assign, &vx, &vy);
  EXPECT_EQ(text(move), "(int)x = (int)y");
  EXPECT_TRUE(move.isMove());
  IcodeExpr push(op::Push, nullptr, &vy);
  EXPECT_EQ(text(push), "PUSH (int)y");

  VarOperand address(x);
  // Level -1 stands for the address of x. The type does not follow from it, so the test sets the
  // pointer type itself.
  address.level = -1;
  address.type = pointerTo(intType());
  address.offset = 4;
  EXPECT_EQ(address.render(), "(int*)&x[+4]");
  RegOperand ar(longType(), regclass::Accumulator);
  EXPECT_EQ(ar.render(), "(long)AR");
  EXPECT_EQ(DummyOperand().render(), "(int)[dummy]");
}

TEST_F(IcodeModel, NestedBlocksIndent) {
  Symbol* f = newSymbol("f", voidType(), storage::Static | storage::Public);
  IcodeFunc function;
  function.function = f;
  auto block = std::make_unique<IcodeBlock>();
  // The block is filled before it is moved into the function, because the move leaves the pointer
  // null.
  block->items.push_back(std::make_unique<IcodeLabel>("in", 0));
  function.items.push_back(std::move(block));
  function.items.push_back(std::make_unique<IcodeLabel>("out", 0));
  std::string s = function.render();
  std::string prefix = std::to_string(function.line) + ",0 ";
  EXPECT_EQ(s, prefix + "FUNC f : void : static public (size 0) {\n\t" + prefix + "{\n\t\t" + prefix +
                   "LABEL in_1\n\t}\n\t" + prefix + "LABEL out_2\n}");
}

TEST_F(IcodeModel, OperatorTable) {
  EXPECT_EQ(optable::swapped(op::Lt), op::Gt);
  EXPECT_EQ(optable::negated(op::Lt), op::Ge);
  EXPECT_EQ(optable::negated(op::Eq), op::Ne);
  // 0 means that the operator has no swapped form: a - b is not b - a.
  EXPECT_EQ(optable::swapped(op::Sub), 0);
  EXPECT_EQ(optable::attribute(op::Mul), 6);
  EXPECT_STREQ(optable::text(op::Minus), "minus");
  EXPECT_STREQ(optable::text(op::Lt | op::SignedBit), "<");

  Symbol* x = newSymbol("x", intType(), 0);
  IntConst one(intType(), 1);
  VarOperand vx(x);
  // 1 < x has to become x > 1: the operator turns round with its operands and SignedBit survives.
  IcodeExpr compare(op::Lt | op::SignedBit, &vx, &one, &vx);
  EXPECT_TRUE(compare.swapOperands());
  EXPECT_EQ(compare.opcode(), op::Gt | op::SignedBit);
  EXPECT_TRUE(compare.src1()->isVar());
  IcodeExpr difference(op::Sub, &vx, &vx, &one);
  EXPECT_FALSE(difference.swapOperands());
}

TEST_F(IcodeModel, LocationsAndClones) {
  Symbol* x = newSymbol("x", intType(), 0);
  VarOperand a(x), b(x, basicType(basic::UInt));
  // The second argument loosens the comparison: 0 also tells int from unsigned int, 1 accepts that
  // difference, and 2 accepts different offsets as well.
  EXPECT_TRUE(a.sameLocation(&b, 1));
  EXPECT_FALSE(a.sameLocation(&b, 0));
  b.offset = 2;
  EXPECT_TRUE(a.sameLocation(&b, 2));
  EXPECT_FALSE(a.sameLocation(&b, 1));
  IntConst c(intType(), 1);
  // A constant is no location, so it does not match even itself at the loosest level.
  EXPECT_FALSE(c.sameLocation(&c, 2));
  RegOperand r1(intType(), regclass::Si), r2(intType(), regclass::Si);
  EXPECT_TRUE(r1.sameLocation(&r2, 0));
  EXPECT_FALSE(r1.sameLocation(&a, 2));

  // Records own clones of what they are given.
  IcodeExpr move(op::Assign, &a, &c);
  c.value = 9;
  EXPECT_EQ(static_cast<IntConst*>(move.src1())->value, 1);
  EXPECT_TRUE(move.mayWrite(&a));
  EXPECT_FALSE(move.mayWrite(&c));
  // Taking the source hands its ownership to the caller and leaves null behind, so just the
  // destination is still counted.
  OperandPtr taken = move.takeSrc1();
  EXPECT_EQ(move.src1(), nullptr);
  EXPECT_EQ(move.operandCount(), 1);
}

}  // namespace
}  // namespace kcc
