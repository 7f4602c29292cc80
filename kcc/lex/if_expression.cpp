#include "kcc/lex/if_expression.h"

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/lex/literals.h"

namespace kcc {

namespace {

enum : int {
  kSubIfPrimary = 300,
  kSubIfParen,
  kSubIfNumber,
  kSubIfColon,
  kSubIfCharacter,
  kSubIfDefinedParen,
  kSubIfDivide
};

constexpr int kConditionalPrecedence = 30;
// Deeper nesting of parentheses and unary operators is reported, not followed.
constexpr int kMaxNesting = 1000;

// A higher number binds tighter and -1 ends the expression. The levels must differ by more than 1,
// because expression() asks for prec + 1 to exclude operators of the same level.
int binaryPrecedence(const Token& t) {
  if (t.kind != kPunctuator) return -1;
  switch (t.id) {
    case kIdStar: case kIdSlash: case kIdPercent: return 130;
    case kIdPlus: case kIdMinus: return 120;
    case kIdShiftLeft: case kIdShiftRight: return 110;
    case kIdLess: case kIdLessEqual: case kIdGreater: case kIdGreaterEqual: return 100;
    case kIdEqualEqual: case kIdNotEqual: return 90;
    case kIdAmpersand: return 80;
    case kIdCaret: return 70;
    case kIdBar: return 60;
    case kIdAndAnd: return 50;
    case kIdOrOr: return 40;
    case kIdQuestion: return kConditionalPrecedence;
    default: return -1;
  }
}

// A value of the expression: signed or unsigned, 64 bits in the C99
// dialect (intmax_t and uintmax_t) and 32 bits in the C89 one (long and
// unsigned long). The bits above the width are always a copy of the top bit
// of a signed value and zero in an unsigned one.
struct Value {
  uint64_t bits = 0;
  bool isUnsigned = false;

  static Value truth(bool b) { return Value{b ? 1u : 0u, false}; }
  int64_t asSigned() const { return static_cast<int64_t>(bits); }
  bool isTrue() const { return bits != 0; }
};

// The arithmetic of one width.
class Arithmetic {
 public:
  explicit Arithmetic(int width) : width_(width) {}

  // The bits wrapped to the width, extended by the signedness.
  Value make(uint64_t bits, bool isUnsigned) const {
    if (width_ < 64) {
      uint64_t mask = (1ULL << width_) - 1;
      bits &= mask;
      if (!isUnsigned && (bits >> (width_ - 1)) & 1) bits |= ~mask;
    }
    return Value{bits, isUnsigned};
  }
  Value of(int64_t v) const { return make(static_cast<uint64_t>(v), false); }
  // The bits of the value read as signed.
  int64_t signedValue(Value v) const { return make(v.bits, false).asSigned(); }
  uint64_t unsignedBits(Value v) const { return width_ < 64 ? v.bits & ((1ULL << width_) - 1) : v.bits; }

  // The result of a two-operand operator; the operands are first brought to
  // a common type (unsigned when either is). Shifts keep the left operand's
  // type; comparisons and the logical operators give a signed 0 or 1.
  Value apply(int32_t id, Value a, Value b) const {
    bool u = a.isUnsigned || b.isUnsigned;
    uint64_t x = unsignedBits(a), y = unsignedBits(b);
    int64_t sx = a.asSigned(), sy = b.asSigned();
    auto same = [&](uint64_t v) { return make(v, u); };
    uint64_t count = y & static_cast<uint64_t>(width_ - 1);
    switch (id) {
      case kIdStar: return same(x * y);
      case kIdSlash:
        if (y == 0) return same(0);
        if (u) return same(x / y);
        if (sy == -1) return same(0u - x);  // also the most negative value / -1, which wraps
        return of(sx / sy);
      case kIdPercent:
        if (y == 0) return same(0);
        if (u) return same(x % y);
        if (sy == -1) return same(0);
        return of(sx % sy);
      case kIdPlus: return same(x + y);
      case kIdMinus: return same(x - y);
      case kIdShiftLeft: return make(x << count, a.isUnsigned);
      case kIdShiftRight:
        if (a.isUnsigned) return make(x >> count, true);
        return of(sx >> count);
      case kIdLess: return Value::truth(u ? x < y : sx < sy);
      case kIdLessEqual: return Value::truth(u ? x <= y : sx <= sy);
      case kIdGreater: return Value::truth(u ? x > y : sx > sy);
      case kIdGreaterEqual: return Value::truth(u ? x >= y : sx >= sy);
      case kIdEqualEqual: return Value::truth(x == y);
      case kIdNotEqual: return Value::truth(x != y);
      case kIdAmpersand: return same(x & y);
      case kIdCaret: return same(x ^ y);
      case kIdBar: return same(x | y);
      case kIdAndAnd: return Value::truth(x != 0 && y != 0);
      case kIdOrOr: return Value::truth(x != 0 || y != 0);
      default: return Value{};
    }
  }

  // An integer constant: decimal, octal, hexadecimal (and the binary and
  // base-4 forms of the tokenizer) with the suffixes u, l and ll. It is
  // unsigned with a u suffix or when its value does not fit the signed type.
  Value integerConstant(const Token& token) const {
    IntegerLiteral literal = parseIntegerLiteral(token.text.view(), kSubIfNumber, width_);
    uint64_t top = width_ < 64 ? (1ULL << (width_ - 1)) - 1 : static_cast<uint64_t>(INT64_MAX);
    bool u = literal.suffix == kSuffixUnsigned || literal.suffix == kSuffixUnsignedLong ||
             literal.suffix == kSuffixUnsignedLongLong || unsignedBits(make(literal.value, true)) > top;
    return make(literal.value, u);
  }

 private:
  int width_;
};

class Evaluator {
 public:
  Evaluator(IfTokenSource& source, int width) : source_(source), arithmetic_(width) { advance(); }

  Value expression(int minPrecedence) {
    Value left = unary();
    while (true) {
      int prec = binaryPrecedence(current_);
      if (prec < 0 || prec < minPrecedence) return left;
      int32_t op = current_.id;
      advance();
      if (op == kIdQuestion) {
        Value whenTrue = operand(kConditionalPrecedence, !left.isTrue());
        if (current_.kind == kPunctuator && current_.id == kIdColon) {
          advance();
        } else {
          reportExpected(kSubIfColon, ":", true, current_, true);
        }
        Value whenFalse = operand(kConditionalPrecedence, left.isTrue());
        Value chosen = left.isTrue() ? whenTrue : whenFalse;
        left = arithmetic_.make(chosen.bits, whenTrue.isUnsigned || whenFalse.isUnsigned);
        continue;
      }
      bool decided = (op == kIdAndAnd && !left.isTrue()) || (op == kIdOrOr && left.isTrue());
      Value right = operand(prec + 1, decided);
      // Division by zero where the value counts ("#if 0 && 1/0" is fine).
      if ((op == kIdSlash || op == kIdPercent) && right.bits == 0 && unevaluated_ == 0) report(5270, kSubIfDivide);
      left = arithmetic_.apply(op, left, right);
    }
  }

  Token& current() { return current_; }
  int64_t result(Value v) const { return arithmetic_.signedValue(v); }

 private:
  void advance() { source_.next(current_); }

  // An operand that is parsed but not evaluated when skipped (the right
  // operand of && and || once the left one decides, the branch of ?: not
  // taken): no division in it is reported.
  Value operand(int minPrecedence, bool skipped) {
    if (skipped) ++unevaluated_;
    Value v = expression(minPrecedence);
    if (skipped) --unevaluated_;
    return v;
  }

  Value unary() {
    struct Nest {
      int& depth;
      explicit Nest(int& d) : depth(++d) {}
      ~Nest() { --depth; }
    } nest(depth_);
    if (depth_ > kMaxNesting) {
      reportToken(2000, kSubIfPrimary, current_);
      return Value{};
    }
    if (current_.kind == kPunctuator) {
      switch (current_.id) {
        case kIdTilde: {
          advance();
          Value v = unary();
          return arithmetic_.make(~v.bits, v.isUnsigned);
        }
        case kIdPlus: advance(); return unary();
        case kIdMinus: {
          advance();
          Value v = unary();
          return arithmetic_.make(0u - v.bits, v.isUnsigned);
        }
        case kIdExclaim: advance(); return Value::truth(!unary().isTrue());
        case kIdLeftParen: {
          advance();
          Value v = expression(0);
          if (current_.kind == kPunctuator && current_.id == kIdRightParen) {
            advance();
          } else {
            reportExpected(kSubIfParen, ")", true, current_, true);
          }
          return v;
        }
        default: break;
      }
    }
    if (current_.kind == kNumber) {
      Value v = arithmetic_.integerConstant(current_);
      advance();
      return v;
    }
    if (current_.kind == kCharacter || current_.kind == kWideCharacter) {
      Value v = arithmetic_.of(characterLiteralValue(current_, kSubIfCharacter));
      advance();
      return v;
    }
    if (current_.kind == kIdentifier && current_.text == "defined") return defined();
    if (current_.kind & (kIdentifier | kKeyword)) {
      // A name that is still there after macro expansion stands for 0.
      advance();
      return Value{};
    }
    reportToken(2000, kSubIfPrimary, current_);
    return Value{};
  }

  Value defined() {
    // Must be off before the name is read, or a defined macro would be replaced by its text before
    // it could be looked up.
    source_.setNoExpand(true);
    advance();
    int parens = 0;
    while (current_.kind == kPunctuator && current_.id == kIdLeftParen) {
      ++parens;
      advance();
    }
    bool isDefined = (current_.kind & (kIdentifier | kKeyword)) && source_.isDefined(current_.text.view());
    // On again before the next token is read, since that one may be a macro to expand.
    source_.setNoExpand(false);
    advance();
    for (; parens > 0; --parens) {
      if (current_.kind == kPunctuator && current_.id == kIdRightParen) {
        advance();
      } else {
        reportExpected(kSubIfDefinedParen, ")", true, current_, true);
        break;
      }
    }
    return Value::truth(isDefined);
  }

  IfTokenSource& source_;
  Arithmetic arithmetic_;
  Token current_;
  int depth_ = 0;
  int unevaluated_ = 0;
};

}  // namespace

int64_t evaluateIfExpression(IfTokenSource& source, Token& end) {
  Evaluator e(source, options().c99 ? 64 : 32);
  Value v = e.expression(0);
  end = e.current();
  return e.result(v);
}

int32_t characterLiteralValue(const Token& token, int subCode) {
  bool wide = token.kind == kWideCharacter;
  ByteString bytes = decodeString(token.text.view(), wide, subCode);
  if (wide) {
    if (bytes.size() < 2) return 0;
    // The low byte comes first: the bytes 0x41 0x00 give 0x41. Only the first wide character
    // counts.
    return bytes.byteAt(0) | (bytes.byteAt(1) << 8);
  }
  if (bytes.size() == 1) {
    unsigned char b = bytes.byteAt(0);
    // The byte 0xFF is 255 when plainCharType is 4 and -1 otherwise.
    return options().plainCharType == 4 ? b : static_cast<int32_t>(static_cast<signed char>(b));
  }
  uint32_t v = 0;
  // The first character ends up highest: 'ab' is 0x6162. Beyond four bytes the earliest are
  // shifted out, and an empty literal gives 0.
  for (size_t i = 0; i < bytes.size(); ++i) v = (v << 8) | bytes.byteAt(i);
  return static_cast<int32_t>(v);
}

}  // namespace kcc
