"""Runs a generated program on the host with the target's C semantics and
records its checks. Where C leaves the behaviour undefined the run stops
with Undefined, carrying the node at fault, so that the generator can repair
that node and run again."""
import copy
from fractions import Fraction

from . import ctypes16 as T
from . import nodes as N
from .ctypes16 import Undefined


class Fault(Exception):
    """Undefined behaviour at a node."""

    def __init__(self, node, reason):
        super().__init__(reason)
        self.node, self.reason = node, reason


class Budget(Exception):
    """The program runs too long."""


class BreakSig(Exception):
    pass


class ContinueSig(Exception):
    pass


class ReturnSig(Exception):
    def __init__(self, node, value):
        super().__init__()
        self.node, self.value = node, value


class Ptr:
    """A pointer: element `index` of the list `store`, or the member
    `index` of the structure `store` (a dict). A null pointer has no
    store."""

    def __init__(self, store, index):
        self.store, self.index = store, index

    def same(self, other):
        return self.store is other.store and self.index == other.index

    def moved(self, n):
        if self.store is None or isinstance(self.store, dict):
            if n != 0:
                raise Undefined("pointer")
            return self
        i = self.index + n
        if not 0 <= i <= len(self.store):
            raise Undefined("pointer")
        return Ptr(self.store, i)


def size_of(t):
    if t.is_int:
        return t.bits // 8
    if t.is_float:
        return 4 if t is T.FLOAT else 8
    if t.is_array:
        return t.count * size_of(t.elem)
    raise ValueError("no size for %r" % t)


def zero(t):
    """The value of a static object of type t without initializer."""
    if t.is_int:
        return 0
    if t.is_float:
        return Fraction(0)
    if t.is_pointer:
        return Ptr(None, 0)
    if t.is_array:
        return [zero(t.elem) for _ in range(t.count)]
    return {f.name: zero(f.type) for f in t.fields}


def checksum_step(h, id, v):
    h = ((h << 5) | (h >> 27)) & 0xFFFFFFFF
    return h ^ v ^ id


def float_parts(x):
    """The two longs the checksum routine takes from a floating value."""
    hi = int(x / (1 << 20))  # truncates toward zero
    lo = int((x - hi * (1 << 20)) * 16)
    return [T.ULONG.wrap(hi), T.ULONG.wrap(lo)]


class Machine:
    def __init__(self, program, limit):
        self.program = program
        self.limit = limit
        self.steps = 0
        self.trace = []  # (check id, value) in order
        self.hash = 0
        self.cells = {}  # Var -> [object] for globals and statics
        self.strings = {}  # StringLit -> list of character codes

    # Memory.

    def cell(self, var, frame):
        if var in frame:
            return frame[var]
        return self.cells[var]

    def init_value(self, var, init, frame):
        """The initial object of a variable from its initializer."""
        t = var.type
        if init is None:
            return zero(t)
        return self.build(t, init, frame)

    def build(self, t, init, frame):
        if t.is_array:
            if isinstance(init, str):
                codes = [ord(c) for c in init] + [0]
                return codes + [0] * (t.count - len(codes))
            items = [self.build(t.elem, i, frame) for i in init]
            return items + [zero(t.elem) for _ in range(t.count - len(items))]
        if t.is_struct:
            obj = {}
            for k, f in enumerate(t.fields):
                if k < len(init):
                    v = self.build(f.type, init[k], frame)
                    obj[f.name] = f.wrap(v) if f.bits is not None else v
                else:
                    obj[f.name] = zero(f.type)
            return obj
        return self.convert(init, self.eval(init, frame), t)

    def convert(self, node, value, t):
        """A value of node's type converted to t; a fault is the node's."""
        src = node.final().type
        if t.is_pointer and isinstance(value, int):
            return Ptr(None, 0)  # a null pointer constant
        if t.is_struct or t.is_pointer or t.is_funcptr:
            return copy.deepcopy(value) if t.is_struct else value
        try:
            return T.convert(value, src, t)
        except Undefined as u:
            raise Fault(node.final(), u.reason)

    # Expressions.

    def tick(self):
        self.steps += 1
        if self.steps > self.limit:
            raise Budget()

    def eval(self, node, frame):
        node = node.final()
        self.tick()
        try:
            return getattr(self, "ev_" + type(node).__name__)(node, frame)
        except Undefined as u:
            raise Fault(node, u.reason)

    def ev_Const(self, node, frame):
        return node.value

    def ev_StringLit(self, node, frame):
        if node not in self.strings:
            self.strings[node] = [ord(c) for c in node.text] + [0]
        return Ptr(self.strings[node], 0)

    def ev_SizeOf(self, node, frame):
        return size_of(node.of_type)

    def read(self, loc):
        store, key = loc
        if isinstance(key, int) and not 0 <= key < len(store):
            raise Undefined("pointer")
        v = store[key]
        return copy.deepcopy(v) if isinstance(v, dict) else v

    def lvalue_read(self, node, frame):
        return self.read(self.loc(node, frame))

    ev_VarRef = ev_Index = ev_Member = ev_Deref = lvalue_read

    def loc(self, node, frame):
        """The (container, key) of the object an lvalue designates."""
        node = node.final()
        try:
            if isinstance(node, N.VarRef):
                return (self.cell(node.var, frame), 0)
            if isinstance(node, N.Index):
                if node.base.final().type.is_array:
                    store = self.object(node.base, frame)
                    i = self.eval(node.index, frame)
                    if not 0 <= i < len(store):
                        raise Undefined("pointer")
                    return (store, i)
                p = self.eval(node.base, frame)
                i = self.eval(node.index, frame)
                q = p.moved(i)
                return self.deref(q)
            if isinstance(node, N.Member):
                if node.arrow:
                    holder = self.object_at(self.deref(self.eval(node.base, frame)))
                else:
                    holder = self.object(node.base, frame)
                return (holder, node.name)
            if isinstance(node, N.Deref):
                return self.deref(self.eval(node.pointer, frame))
        except Undefined as u:
            raise Fault(node, u.reason)
        raise TypeError("not an lvalue: %r" % node)

    def deref(self, p):
        if p.store is None:
            raise Undefined("pointer")
        if isinstance(p.index, int) and not 0 <= p.index < len(p.store):
            raise Undefined("pointer")
        return (p.store, p.index)

    def object(self, lv, frame):
        """The object itself (a list or dict, not a copy) of an aggregate
        lvalue."""
        return self.object_at(self.loc(lv, frame))

    @staticmethod
    def object_at(loc):
        store, key = loc
        return store[key]

    def ev_AddrOf(self, node, frame):
        store, key = self.loc(node.lv, frame)
        return Ptr(store, key)

    def ev_Decay(self, node, frame):
        return Ptr(self.object(node.lv, frame), 0)

    def ev_Unary(self, node, frame):
        v = self.eval(node.operand, frame)
        t = node.type
        if node.op == "!":
            return int(not truth(v))
        v = self.convert(node.operand, v, t)
        if node.op == "+":
            return v
        if node.op == "~":
            return t.wrap(~v)
        r = -v
        if t.is_float:
            return r
        if not t.holds(r):
            if t.signed and not node.wrap:
                raise Undefined("overflow")
            return t.wrap(r)
        return r

    def ev_Binary(self, node, frame):
        a = self.eval(node.left, frame)
        b = self.eval(node.right, frame)
        lt, rt = node.left.final().type, node.right.final().type
        op = node.op
        if lt.is_pointer or rt.is_pointer:
            return pointer_op(op, a, b, lt, rt)
        if op in N.SHIFTS:
            t = node.type
            return shift(op, self.convert(node.left, a, t), self.convert(node.right, b, T.promote(rt)), t, node.wrap)
        t = T.usual(lt, rt)
        a, b = self.convert(node.left, a, t), self.convert(node.right, b, t)
        if op in N.COMPARISONS:
            return int(compare(op, a, b))
        return arith(op, a, b, t, node.wrap)

    def ev_Logical(self, node, frame):
        a = truth(self.eval(node.left, frame))
        if node.op == "&&" and not a or node.op == "||" and a:
            return int(a)
        return int(truth(self.eval(node.right, frame)))

    def ev_Cond(self, node, frame):
        arm = node.yes if truth(self.eval(node.cond, frame)) else node.no
        return self.convert(arm, self.eval(arm, frame), node.type)

    def ev_Comma(self, node, frame):
        self.eval(node.left, frame)
        return self.eval(node.right, frame)

    def ev_Cast(self, node, frame):
        return self.convert(node.operand, self.eval(node.operand, frame), node.type)

    def store(self, lv, loc, value, t):
        """Stores a value of type t; returns the value the object holds."""
        lv = lv.final()
        store, key = loc
        if isinstance(key, int) and not 0 <= key < len(store):
            raise Undefined("pointer")
        field = lv.bitfield
        if field is not None:
            v = field.wrap(T.convert(value, t, field.type))
        elif lv.type.is_struct:
            v = copy.deepcopy(value)
        elif lv.type.is_pointer or lv.type.is_funcptr:
            v = value
        else:
            v = T.convert(value, t, lv.type)
        store[key] = v
        return v

    def ev_Assign(self, node, frame):
        loc = self.loc(node.lv, frame)
        rhs = node.rhs.final()
        r = self.eval(rhs, frame)
        lt = node.lv.final().type
        if node.op == "=":
            try:
                return self.store(node.lv, loc, r, rhs.type)
            except Undefined as u:
                raise Fault(rhs, u.reason)
        old = self.read(loc)
        op = node.op[:-1]
        if lt.is_pointer:
            return self.store(node.lv, loc, old.moved(r if op == "+" else -r), lt)
        if op in N.SHIFTS:
            t = T.promote(lt)
            v = shift(op, old, T.convert(r, rhs.type, T.promote(rhs.type)), t, False)
        else:
            t = T.usual(lt, rhs.type)
            v = arith(op, T.convert(old, lt, t), T.convert(r, rhs.type, t), t, False)
        return self.store(node.lv, loc, v, t)

    def ev_IncDec(self, node, frame):
        loc = self.loc(node.lv, frame)
        old = self.read(loc)
        lt = node.lv.final().type
        step = 1 if node.op == "++" else -1
        if lt.is_pointer:
            new = self.store(node.lv, loc, old.moved(step), lt)
        else:
            t = T.promote(lt) if lt.is_int else lt
            new = self.store(node.lv, loc, arith("+", T.convert(old, lt, t), T.convert(step, T.INT, t), t, False), t)
        return new if node.prefix else old

    def ev_FuncRef(self, node, frame):
        return node.func

    def ev_Call(self, node, frame):
        if node.via is not None:
            func = self.eval(node.via, frame)
        else:
            func = node.func
        values = [self.convert(a, self.eval(a, frame), p.type) for a, p in zip(node.args, func.params)]
        return self.call(func, values)

    def call(self, func, values):
        frame = {}
        for p, v in zip(func.params, values):
            frame[p] = [v]
        try:
            self.block(func.locals, func.body, frame)
        except ReturnSig as r:
            return None if r.node is None else self.convert(r.node, r.value, func.ret)
        return None

    # Statements.

    def block(self, decls, stmts, frame):
        for var in decls:
            if not var.is_static:
                frame[var] = [self.init_value(var, var.init, frame)]
        for s in stmts:
            self.run(s, frame)

    def run(self, stmt, frame):
        self.tick()
        getattr(self, "st_" + type(stmt).__name__)(stmt, frame)

    def st_ExprStmt(self, s, frame):
        self.eval(s.expr, frame)

    def st_Check(self, s, frame):
        e = s.expr.final()
        v = self.eval(e, frame)
        values = float_parts(v) if e.type.is_float else [self.convert(e, v, T.ULONG)]
        for x in values:
            self.trace.append((s.id, x))
            self.hash = checksum_step(self.hash, s.id, x)

    def st_Block(self, s, frame):
        self.block(s.decls, s.stmts, frame)

    def st_If(self, s, frame):
        if truth(self.eval(s.cond, frame)):
            self.run(s.then, frame)
        elif s.otherwise is not None:
            self.run(s.otherwise, frame)

    def st_Loop(self, s, frame):
        c = frame[s.counter] if s.counter in frame else self.cells[s.counter]
        t = s.counter.type
        for value in loop_values(s.form, s.count):
            c[0] = t.wrap(value)
            if s.extra is not None and not truth(self.eval(s.extra, frame)):
                return  # the counter keeps its value
            try:
                self.run(s.body, frame)
            except BreakSig:
                return  # the counter keeps its value
            except ContinueSig:
                pass
        c[0] = t.wrap(loop_exit_value(s.form, s.count))

    def st_Switch(self, s, frame):
        e = s.expr.final()
        t = T.promote(e.type)
        v = self.convert(e, self.eval(e, frame), t)
        start = None
        for k, (labels, _) in enumerate(s.sections):
            if any(lab is not None and t.wrap(lab.value) == v for lab in labels):
                start = k
        if start is None:
            start = next((k for k, (labels, _) in enumerate(s.sections) if None in labels), None)
        if start is None:
            return
        try:
            for _, stmts in s.sections[start:]:
                for st in stmts:
                    self.run(st, frame)
        except BreakSig:
            pass

    def st_Break(self, s, frame):
        raise BreakSig()

    def st_Continue(self, s, frame):
        raise ContinueSig()

    def st_Report(self, s, frame):
        pass

    def st_Return(self, s, frame):
        if s.expr is None:
            raise ReturnSig(None, None)
        raise ReturnSig(s.expr.final(), self.eval(s.expr, frame))


def loop_values(form, count):
    """The counter's value in each pass of a counted loop."""
    if form == "for":
        return range(count)
    if form == "do":
        return range(max(count, 1))
    return range(count - 1, -1, -1) if form == "while" else range(count, 0, -1)


def loop_exit_value(form, count):
    return {"for": count, "do": max(count, 1), "while": -1, "down": 0}[form]


def truth(v):
    if isinstance(v, Ptr):
        return v.store is not None
    return v != 0


def compare(op, a, b):
    return {"<": a < b, ">": a > b, "<=": a <= b, ">=": a >= b, "==": a == b, "!=": a != b}[op]


def arith(op, a, b, t, wrap):
    if t.is_float:
        if op in "/%" and b == 0:
            raise Undefined("divzero")
        r = {"+": a + b, "-": a - b, "*": a * b, "/": a / b if op == "/" else None}[op]
        if not T.exact(r, t):
            raise Undefined("inexact")
        return r
    if op in "/%":
        if b == 0 or (t.signed and a == t.min and b == -1):
            raise Undefined("divzero")
        q = abs(a) // abs(b)
        if (a < 0) != (b < 0):
            q = -q
        return q if op == "/" else a - b * q
    r = {"+": a + b, "-": a - b, "*": a * b, "&": a & b, "|": a | b, "^": a ^ b}[op]
    if not t.holds(r):
        if t.signed and not wrap:
            raise Undefined("overflow")
        return t.wrap(r)
    return r


def shift(op, a, n, t, wrap):
    if not 0 <= n < t.bits:
        raise Undefined("shift")
    if op == ">>":
        return a >> n  # arithmetic on negative values, as the target does
    if t.signed and not wrap and (a < 0 or (a << n) > t.max):
        raise Undefined("lshift")
    return t.wrap(a << n)


def pointer_op(op, a, b, lt, rt):
    if op in "+-" and rt.is_int:
        return a.moved(b if op == "+" else -b)
    if op == "+":
        return b.moved(a)
    if op == "-":
        if a.store is not b.store or a.store is None:
            raise Undefined("pointer")
        return a.index - b.index
    if op in ("==", "!="):
        return int(a.same(b) == (op == "=="))
    if a.store is not b.store or a.store is None or isinstance(a.store, dict):
        raise Undefined("pointer")
    return int(compare(op, a.index, b.index))


def run_program(program, limit):
    """Runs main; returns the machine with its trace and checksum."""
    m = Machine(program, limit)
    for var in program.globals + program.statics:
        m.cells[var] = [m.init_value(var, var.init, {})]
    for f in program.functions:  # constant initializers count even where never run
        for var in f.locals:
            if var.type.is_array or var.type.is_struct:
                m.init_value(var, var.init, {})
    m.call(program.main, [])
    return m
