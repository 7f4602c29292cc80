#include "kcc/lex/if_expression.h"

#include "kcc/driver/diagnostics.h"
#include "kcc/driver/options.h"
#include "kcc/lex/literals.h"

namespace kcc {

namespace {

enum : int { kSubIfPrimary = 300, kSubIfParen, kSubIfNumber, kSubIfColon, kSubIfCharacter, kSubIfDefinedParen };

constexpr int kConditionalPrecedence = 30;
// Deeper nesting of parentheses and unary operators is reported, not followed.
constexpr int kMaxNesting = 1000;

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

int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }

int32_t apply(int32_t id, int32_t a, int32_t b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (id) {
    case kIdStar: return wrap(ua * ub);
    case kIdSlash:
      if (b == 0) return 0;
      if (b == -1) return wrap(0u - ua);
      return a / b;
    case kIdPercent:
      if (b == 0 || b == -1) return 0;
      return a % b;
    case kIdPlus: return wrap(ua + ub);
    case kIdMinus: return wrap(ua - ub);
    case kIdShiftLeft: return wrap(ua << (ub & 31));
    case kIdShiftRight: return a >> (ub & 31);
    case kIdLess: return a < b;
    case kIdLessEqual: return a <= b;
    case kIdGreater: return a > b;
    case kIdGreaterEqual: return a >= b;
    case kIdEqualEqual: return a == b;
    case kIdNotEqual: return a != b;
    case kIdAmpersand: return wrap(ua & ub);
    case kIdCaret: return wrap(ua ^ ub);
    case kIdBar: return wrap(ua | ub);
    case kIdAndAnd: return a != 0 && b != 0;
    case kIdOrOr: return a != 0 || b != 0;
    default: return 0;
  }
}

class Evaluator {
 public:
  explicit Evaluator(IfTokenSource& source) : source_(source) { advance(); }

  int32_t expression(int minPrecedence) {
    int32_t left = unary();
    while (true) {
      int prec = binaryPrecedence(current_);
      if (prec < 0 || prec < minPrecedence) return left;
      int32_t op = current_.id;
      advance();
      if (op == kIdQuestion) {
        int32_t whenTrue = expression(kConditionalPrecedence);
        if (current_.kind == kPunctuator && current_.id == kIdColon) {
          advance();
        } else {
          reportExpected(kSubIfColon, ":", true, current_, true);
        }
        int32_t whenFalse = expression(kConditionalPrecedence);
        left = left != 0 ? whenTrue : whenFalse;
        continue;
      }
      int32_t right = expression(prec + 1);
      left = apply(op, left, right);
    }
  }

  Token& current() { return current_; }

 private:
  void advance() { source_.next(current_); }

  int32_t unary() {
    struct Nest {
      int& depth;
      explicit Nest(int& d) : depth(++d) {}
      ~Nest() { --depth; }
    } nest(depth_);
    if (depth_ > kMaxNesting) {
      reportToken(2000, kSubIfPrimary, current_);
      return 0;
    }
    if (current_.kind == kPunctuator) {
      switch (current_.id) {
        case kIdTilde: advance(); return wrap(~static_cast<uint32_t>(unary()));
        case kIdPlus: advance(); return unary();
        case kIdMinus: advance(); return wrap(0u - static_cast<uint32_t>(unary()));
        case kIdExclaim: advance(); return unary() == 0;
        case kIdLeftParen: {
          advance();
          int32_t v = expression(0);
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
      int32_t v = parseNumber(current_.text.view(), kSubIfNumber);
      advance();
      return v;
    }
    if (current_.kind == kCharacter || current_.kind == kWideCharacter) {
      int32_t v = characterLiteralValue(current_, kSubIfCharacter);
      advance();
      return v;
    }
    if (current_.kind == kIdentifier && current_.text == "defined") return defined();
    reportToken(2000, kSubIfPrimary, current_);
    return 0;
  }

  int32_t defined() {
    source_.setNoExpand(true);
    advance();
    int parens = 0;
    while (current_.kind == kPunctuator && current_.id == kIdLeftParen) {
      ++parens;
      advance();
    }
    bool isDefined = (current_.kind & (kIdentifier | kKeyword)) && source_.isDefined(current_.text.view());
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
    return isDefined ? 1 : 0;
  }

  IfTokenSource& source_;
  Token current_;
  int depth_ = 0;
};

}  // namespace

int32_t evaluateIfExpression(IfTokenSource& source, Token& end) {
  Evaluator e(source);
  int32_t v = e.expression(0);
  end = e.current();
  return v;
}

int32_t characterLiteralValue(const Token& token, int subCode) {
  bool wide = token.kind == kWideCharacter;
  ByteString bytes = decodeString(token.text.view(), wide, subCode);
  if (wide) {
    if (bytes.size() < 2) return 0;
    return bytes.byteAt(0) | (bytes.byteAt(1) << 8);
  }
  if (bytes.size() == 1) {
    unsigned char b = bytes.byteAt(0);
    return options().plainCharType == 4 ? b : static_cast<int32_t>(static_cast<signed char>(b));
  }
  uint32_t v = 0;
  for (size_t i = 0; i < bytes.size(); ++i) v = (v << 8) | bytes.byteAt(i);
  return static_cast<int32_t>(v);
}

}  // namespace kcc
