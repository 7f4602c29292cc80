"""C types of the 16-bit target: 8-bit char (signed when plain), 16-bit short
and int, 32-bit long, IEEE float and double; integer promotions, the usual
arithmetic conversions and conversions of values between types."""
from fractions import Fraction


class CType:
    is_int = is_float = is_pointer = is_array = is_struct = is_void = is_funcptr = False

    def __deepcopy__(self, memo):
        return self  # types are compared by identity: copies of a tree share them

    @property
    def is_arith(self):
        return self.is_int or self.is_float


class IntType(CType):
    is_int = True

    def __init__(self, name, bits, signed, spellings):
        self.name, self.bits, self.signed = name, bits, signed
        self.spellings = spellings  # equivalent ways to write the type
        self.min = -(1 << (bits - 1)) if signed else 0
        self.max = (1 << (bits - 1)) - 1 if signed else (1 << bits) - 1

    def wrap(self, v):
        """The value v converted to this type (modulo 2^bits)."""
        v &= (1 << self.bits) - 1
        if self.signed and v > self.max:
            v -= 1 << self.bits
        return v

    def holds(self, v):
        return self.min <= v <= self.max

    def __repr__(self):
        return self.name


class FloatType(CType):
    is_float = True

    def __init__(self, name, mantissa):
        self.name, self.mantissa = name, mantissa
        self.spellings = [name]

    def __repr__(self):
        return self.name


class VoidType(CType):
    is_void = True
    name = "void"
    spellings = ["void"]


class PointerType(CType):
    is_pointer = True

    def __init__(self, target):
        self.target = target

    def __eq__(self, other):
        return isinstance(other, PointerType) and self.target == other.target

    def __hash__(self):
        return hash(("ptr", self.target))

    def __repr__(self):
        return "%r*" % self.target


class ArrayType(CType):
    is_array = True

    def __init__(self, elem, count):
        self.elem, self.count = elem, count

    def __eq__(self, other):
        return isinstance(other, ArrayType) and self.elem == other.elem and self.count == other.count

    def __hash__(self):
        return hash(("arr", self.elem, self.count))

    def __repr__(self):
        return "%r[%d]" % (self.elem, self.count)


class FuncPtrType(CType):
    """A pointer to a function: the value is the function itself."""
    is_funcptr = True

    def __init__(self, ret, params):
        self.ret, self.params = ret, tuple(params)

    def __eq__(self, other):
        return isinstance(other, FuncPtrType) and (self.ret, self.params) == (other.ret, other.params)

    def __hash__(self):
        return hash(("fn", self.ret, self.params))


class Field:
    """A structure member; `bits` is the width of a bit-field, else None."""

    def __init__(self, name, type, bits=None):
        self.name, self.type, self.bits = name, type, bits

    def holds(self, v):
        if self.bits is None:
            return self.type.holds(v)
        if self.type.signed:
            return -(1 << (self.bits - 1)) <= v < (1 << (self.bits - 1))
        return 0 <= v < (1 << self.bits)

    def wrap(self, v):
        """An integer value stored into the member: converted to the
        member's type, then cut to its width (sign-extended when signed)."""
        v = self.type.wrap(v)
        if self.bits is None:
            return v
        v &= (1 << self.bits) - 1
        if self.type.signed and v >= 1 << (self.bits - 1):
            v -= 1 << self.bits
        return v


class StructType(CType):
    is_struct = True

    def __init__(self, tag, fields):
        self.tag, self.fields = tag, fields

    def field(self, name):
        return next(f for f in self.fields if f.name == name)

    def __repr__(self):
        return "struct " + self.tag


CHAR = IntType("char", 8, True, ["char"])
SCHAR = IntType("signed char", 8, True, ["signed char"])
UCHAR = IntType("unsigned char", 8, False, ["unsigned char"])
SHORT = IntType("short", 16, True, ["short", "short int", "signed short"])
USHORT = IntType("unsigned short", 16, False, ["unsigned short", "unsigned short int"])
INT = IntType("int", 16, True, ["int", "signed", "signed int"])
UINT = IntType("unsigned", 16, False, ["unsigned", "unsigned int"])
LONG = IntType("long", 32, True, ["long", "long int", "signed long"])
ULONG = IntType("unsigned long", 32, False, ["unsigned long", "unsigned long int"])
FLOAT = FloatType("float", 24)
DOUBLE = FloatType("double", 53)
VOID = VoidType()

INTEGER_TYPES = [CHAR, SCHAR, UCHAR, SHORT, USHORT, INT, UINT, LONG, ULONG]
FLOAT_TYPES = [FLOAT, DOUBLE]

# Floating values are kept exact: multiples of 1/16 below 2^36 in magnitude
# that the type holds without rounding. Then no operation rounds, whatever
# precision the coprocessor computes in, and a value's sixteenths split into
# two parts that fit a long (see the checksum routine).
FRACTION_BITS = 4
FLOAT_LIMIT = 1 << 36


def narrow_double():
    """Makes double hold only what a float holds, for checking programs
    with a compiler whose double has 32 bits."""
    DOUBLE.mantissa = FLOAT.mantissa


def promote(t):
    """Integer promotion: every type narrower than int, and short, becomes
    int; unsigned short becomes unsigned int."""
    if t.is_int and t.bits < 16:
        return INT
    if t is SHORT:
        return INT
    if t is USHORT:
        return UINT
    return t


def usual(a, b):
    """The type of the usual arithmetic conversions of two operands."""
    if a is DOUBLE or b is DOUBLE:
        return DOUBLE
    if a is FLOAT or b is FLOAT:
        return FLOAT
    a, b = promote(a), promote(b)
    if ULONG in (a, b):
        return ULONG
    if LONG in (a, b):
        return LONG  # a long holds every unsigned int
    if UINT in (a, b):
        return UINT
    return INT


def unsigned_of(t):
    return {INT: UINT, LONG: ULONG}.get(t, t)


def exact(value, t):
    """Whether a floating value is one the programs may hold in type t."""
    scaled = value * (1 << FRACTION_BITS)
    if scaled.denominator != 1 or abs(value) >= FLOAT_LIMIT:
        return False
    k = abs(scaled.numerator)
    while k and k % 2 == 0:
        k //= 2
    return k < (1 << t.mantissa)


class Undefined(Exception):
    """Raised where C leaves the behaviour undefined (or where a floating
    result would round); `reason` says which kind."""

    def __init__(self, reason):
        super().__init__(reason)
        self.reason = reason


def convert(value, src, dst):
    """A value of type src converted to dst, as the target does it
    (conversion to a narrower signed type wraps)."""
    if dst.is_int:
        if src.is_float:
            whole = int(value)  # truncates toward zero
            if not dst.holds(whole):
                raise Undefined("convert")
            return whole
        if src.is_pointer:
            raise Undefined("pointer")
        return dst.wrap(value)
    if dst.is_float:
        v = Fraction(value)
        if not exact(v, dst):
            raise Undefined("inexact")
        return v
    return value
