"""The syntax tree of a generated program.

Every expression knows its C type and its effects: the objects it may read
and write (an object is a whole variable: a scalar, an array or a
structure). The generator keeps operands that C leaves unsequenced free of
conflicts with these sets, so any evaluation order gives the same result.

A node that would make the program undefined when run is repaired: its
`subst` (another node that stands in its place) is set, or a field that the
emitter and the interpreter read is changed."""
import copy
from fractions import Fraction

from . import ctypes16 as T

NONE = frozenset()


class Var:
    """A variable. `oid` names its object in effect sets; `kind` is
    "global", "static" (a static local), "local" or "param". A pointer
    variable's `targets` are the objects it may point into."""

    def __init__(self, name, type, oid, kind, init=None):
        self.name, self.type, self.oid, self.kind, self.init = name, type, oid, kind, init
        self.targets = NONE
        self.register = False
        self.volatile = False
        self.spelling = None  # how the declaration writes the type
        self.is_static = kind == "static"  # also set for static globals
        self.addressable = True  # & may be taken (not a register or a loop counter)
        self.indexable = False  # a pointer into an array: p[-1] and p[1] may be valid
        self.funcs = ()  # a function pointer: the functions it may hold
        self.far = False  # a pointer declared far


class Expr:
    subst = None
    reads = writes = NONE
    targets = NONE  # for pointer values: the objects pointed into

    def final(self):
        node = self
        while node.subst is not None:
            node = node.subst
        return node


class Const(Expr):
    def __init__(self, type, value, form="dec"):
        self.type, self.value, self.form = type, value, form


def small_const(rng, t, lo=1, hi=9):
    """A small constant of t's promoted type (so that it converts to any
    type without loss); None for a type that is not arithmetic."""
    if t.is_float:
        return Const(t, Fraction(rng.randint(lo * 2, hi * 2), 2))
    if not t.is_int:
        return None
    return Const(T.promote(t), rng.randint(lo, hi))


class StringLit(Expr):
    def __init__(self, text, oid):
        self.text = text
        self.type = T.PointerType(T.CHAR)
        self.targets = frozenset([oid])


class Lvalue(Expr):
    """An expression that designates an object: `obj` is the object (a set
    of candidates when reached through a pointer), `areads` and `awrites`
    the effects of computing its address."""

    areads = awrites = NONE

    def set_effects(self):
        self.reads = self.obj | self.areads
        self.writes = self.awrites

    @property
    def bitfield(self):
        return None


class VarRef(Lvalue):
    def __init__(self, var):
        self.var, self.type = var, var.type
        self.obj = frozenset([var.oid])
        self.targets = var.targets
        self.set_effects()


class Index(Lvalue):
    """base[index]: base is an array lvalue or a pointer value."""

    def __init__(self, base, index, reversed_form=False):
        self.base, self.index = base, index
        self.reversed_form = reversed_form  # written index[base]
        if base.type.is_array:
            self.type = base.type.elem
            self.obj = base.obj
            self.areads = base.areads | index.reads
            self.awrites = base.awrites | index.writes
        else:
            self.type = base.type.target
            self.obj = base.targets
            self.areads = base.reads | index.reads
            self.awrites = base.writes | index.writes
        self.set_effects()


class Member(Lvalue):
    """base.name, or ptr->name when `arrow` is set."""

    def __init__(self, base, name, arrow=False):
        self.base, self.name, self.arrow = base, name, arrow
        struct = base.type.target if arrow else base.type
        self.field = struct.field(name)
        self.type = self.field.type
        if arrow:
            self.obj, self.areads, self.awrites = base.targets, base.reads, base.writes
        else:
            self.obj, self.areads, self.awrites = base.obj, base.areads, base.awrites
        self.set_effects()

    @property
    def bitfield(self):
        return self.field if self.field.bits is not None else None


class Deref(Lvalue):
    def __init__(self, pointer):
        self.pointer = pointer
        self.type = pointer.type.target
        self.obj, self.areads, self.awrites = pointer.targets, pointer.reads, pointer.writes
        self.set_effects()


class AddrOf(Expr):
    def __init__(self, lv):
        self.lv = lv
        self.type = T.PointerType(lv.type)
        self.targets = lv.obj
        self.reads, self.writes = lv.areads, lv.awrites


class FuncRef(Expr):
    """A function's name used as a pointer to it (written &f when `amp`)."""

    def __init__(self, func, amp=False):
        self.func, self.amp = func, amp
        self.type = T.FuncPtrType(func.ret, [p.type for p in func.params])
        self.reads, self.writes = NONE, NONE


class Decay(Expr):
    """An array lvalue used as a pointer to its first element."""

    def __init__(self, lv):
        self.lv = lv
        self.type = T.PointerType(lv.type.elem)
        self.targets = lv.obj
        self.reads, self.writes = lv.areads, lv.awrites


class Unary(Expr):
    def __init__(self, op, operand):
        self.op, self.operand = op, operand
        self.wrap = False  # '-' computed in the unsigned type
        if op == "!":
            self.type = T.INT
        elif operand.type.is_float:
            self.type = operand.type
        else:
            self.type = T.promote(operand.type)
        self.reads, self.writes = operand.reads, operand.writes


COMPARISONS = ("<", ">", "<=", ">=", "==", "!=")
SHIFTS = ("<<", ">>")


class Binary(Expr):
    def __init__(self, op, left, right):
        self.op, self.left, self.right = op, left, right
        self.wrap = False  # + - * << computed in the unsigned type
        lt, rt = left.type, right.type
        if op in COMPARISONS:
            self.type = T.INT
        elif lt.is_pointer and op in "+-" and rt.is_int:
            self.type = lt
            self.targets = left.targets
        elif lt.is_pointer and rt.is_pointer:  # difference
            self.type = T.INT
        elif rt.is_pointer:  # int + pointer
            self.type = rt
            self.targets = right.targets
        elif op in SHIFTS:
            self.type = T.promote(lt)
        else:
            self.type = T.usual(lt, rt)
        self.reads = left.reads | right.reads
        self.writes = left.writes | right.writes


class Logical(Expr):
    wrap = False

    def __init__(self, op, left, right):
        self.op, self.left, self.right = op, left, right
        self.type = T.INT
        self.reads = left.reads | right.reads
        self.writes = left.writes | right.writes


class Cond(Expr):
    def __init__(self, cond, yes, no):
        self.cond, self.yes, self.no = cond, yes, no
        if yes.type.is_pointer:
            self.type = yes.type
            self.targets = yes.targets | no.targets
        elif yes.type.is_struct:
            self.type = yes.type
        else:
            self.type = T.usual(yes.type, no.type)
        self.reads = cond.reads | yes.reads | no.reads
        self.writes = cond.writes | yes.writes | no.writes


class Comma(Expr):
    def __init__(self, left, right):
        self.left, self.right = left, right
        self.type = right.type
        self.targets = right.targets
        self.reads = left.reads | right.reads
        self.writes = left.writes | right.writes


class Cast(Expr):
    def __init__(self, type, operand):
        self.type, self.operand = type, operand
        self.reads, self.writes = operand.reads, operand.writes
        self.targets = operand.targets


class Assign(Expr):
    """lv op rhs, op one of = += -= *= /= %= <<= >>= &= |= ^=."""

    def __init__(self, op, lv, rhs):
        self.op, self.lv, self.rhs = op, lv, rhs
        self.type = lv.type
        self.targets = lv.targets
        self.reads = lv.areads | rhs.reads | (lv.obj if op != "=" else NONE)
        self.writes = lv.obj | lv.awrites | rhs.writes


class IncDec(Expr):
    def __init__(self, op, prefix, lv):
        self.op, self.prefix, self.lv = op, prefix, lv
        self.type = lv.type
        self.targets = lv.targets
        self.reads = lv.reads
        self.writes = lv.obj | lv.awrites


class Call(Expr):
    """A call of `func` (a Function), directly or through the pointer
    expression `via` when given."""

    def __init__(self, func, args, reads, writes, via=None):
        self.func, self.args, self.via = func, args, via
        self.type = func.ret
        self.reads, self.writes = reads, writes


class SizeOf(Expr):
    """sizeof(type), or sizeof expr when `operand` is given (never
    evaluated)."""

    def __init__(self, of_type, operand=None):
        self.of_type, self.operand = of_type, operand
        self.type = T.UINT


# Statements.

class Stmt:
    pass


class ExprStmt(Stmt):
    def __init__(self, expr):
        self.expr = expr


class Check(Stmt):
    """Hashes a value into the program's checksum; `id` is its number."""

    def __init__(self, id, expr):
        self.id, self.expr = id, expr


class Block(Stmt):
    def __init__(self, decls, stmts):
        self.decls, self.stmts = decls, stmts


class If(Stmt):
    def __init__(self, cond, then, otherwise=None):
        self.cond, self.then, self.otherwise = cond, then, otherwise


class Loop(Stmt):
    """A counted loop over the int variable `counter`, not touched by the
    body: `form` picks the C statement (for, while, do). A "for" or "down"
    loop may have a further condition `extra`, tested after the counter's
    (for (i = 0; i < 9 && extra; i++))."""

    def __init__(self, form, counter, count, body, extra=None):
        self.form, self.counter, self.count, self.body, self.extra = form, counter, count, body, extra


class Switch(Stmt):
    """`sections` is a list of (labels, stmts); a label is an int or None
    for default."""

    def __init__(self, expr, sections):
        self.expr, self.sections = expr, sections


class Break(Stmt):
    pass


class Continue(Stmt):
    pass


class Report(Stmt):
    """The end of main: prints the checksum and compares it with the one
    the host computed."""

    def __init__(self):
        self.hash = self.count = None


class Return(Stmt):
    def __init__(self, expr=None):
        self.expr = expr


class Function:
    def __init__(self, name, ret, params):
        self.name, self.ret, self.params = name, ret, params
        self.locals = []
        self.body = []
        self.reads = self.writes = NONE
        self.static = False
        self.callers = 0

    @property
    def signature(self):
        return (self.ret, tuple(p.type for p in self.params))


# The expression fields of each kind of node, for walks over the tree.
CHILDREN = {
    Index: ("base", "index"), Member: ("base",), Deref: ("pointer",), AddrOf: ("lv",), Decay: ("lv",),
    Unary: ("operand",), Binary: ("left", "right"), Logical: ("left", "right"), Cond: ("cond", "yes", "no"),
    Comma: ("left", "right"), Cast: ("operand",), Assign: ("lv", "rhs"), IncDec: ("lv",),
}


def children(node):
    """The expressions directly below node (as they stand after repairs)."""
    node = node.final()
    for name in CHILDREN.get(type(node), ()):
        yield getattr(node, name)
    if isinstance(node, Call):
        if node.via is not None:
            yield node.via
        yield from node.args


def statement_lists(stmts, singles=True):
    """Every list of statements in stmts and below it, stmts first. A
    branch of an if that is a single statement (else if, return, break)
    comes as a list of its own, unless singles is false (such a list is
    not part of the tree, so editing it would change nothing)."""
    yield stmts
    for s in stmts:
        for sub in substatements(s, singles):
            yield from statement_lists(sub, singles)


def substatements(s, singles):
    if isinstance(s, Block):
        yield s.stmts
    elif isinstance(s, If):
        for branch in (s.then, s.otherwise):
            if isinstance(branch, Block):
                yield branch.stmts
            elif branch is not None and singles:
                yield [branch]
    elif isinstance(s, Loop):
        yield s.body.stmts
    elif isinstance(s, Switch):
        for _, stmts in s.sections:
            yield stmts


def expressions(s):
    """The full expressions of a statement itself (not of the statements
    below it)."""
    if isinstance(s, (ExprStmt, Check)):
        yield s.expr
    elif isinstance(s, Return) and s.expr is not None:
        yield s.expr
    elif isinstance(s, If):
        yield s.cond
    elif isinstance(s, Switch):
        yield s.expr
    elif isinstance(s, Loop) and s.extra is not None:
        yield s.extra
    elif isinstance(s, Block):
        for d in s.decls:
            yield from init_expressions(d.init)


def init_expressions(init):
    if isinstance(init, list):
        for i in init:
            yield from init_expressions(i)
    elif isinstance(init, Expr):
        yield init


def clone(node):
    """A copy of an expression tree that shares its variables, functions
    and types."""
    node = node.final()
    new = copy.copy(node)
    for name in CHILDREN.get(type(node), ()):
        setattr(new, name, clone(getattr(node, name)))
    if isinstance(node, Call):
        new.args = [clone(a) for a in node.args]
        if node.via is not None:
            new.via = clone(node.via)
    return new


def variables(node):
    """The variables an expression names."""
    node = node.final()
    if isinstance(node, VarRef):
        yield node.var
    if isinstance(node, SizeOf) and node.operand is not None:
        yield from variables(node.operand)
    for c in children(node):
        yield from variables(c)
