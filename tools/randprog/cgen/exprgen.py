"""Random expressions. Operands that C leaves unsequenced are kept free of
conflicts: a Ctx carries the objects the expression being built must not
write (a sibling reads or writes them) and must not read (a sibling writes
them)."""
from fractions import Fraction

from . import ctypes16 as T
from . import nodes as N

NONE = N.NONE

ARITH_OPS = ["+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"] + list(N.COMPARISONS)
FLOAT_OPS = ["+", "-", "*", "/"] + list(N.COMPARISONS)
COMPOUND_INT = ["+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="]
COMPOUND_FLOAT = ["+=", "-=", "*=", "/="]
# Operations whose result, cut to a bit-field's width, does not depend on
# whether the field's value takes part as int or as unsigned int.
COMPOUND_BITFIELD = ["+=", "-=", "*=", "&=", "|=", "^="]


class Ctx:
    def __init__(self, depth, no_write=NONE, no_read=NONE):
        self.depth, self.no_write, self.no_read = depth, no_write, no_read

    def after(self, e):
        """The context of an operand unsequenced with e."""
        return Ctx(self.depth, self.no_write | e.reads | e.writes, self.no_read | e.writes)

    def forbid(self, no_write=NONE, no_read=NONE):
        return Ctx(self.depth, self.no_write | no_write, self.no_read | no_read)

    def deeper(self):
        return Ctx(self.depth - 1, self.no_write, self.no_read)

    def fits(self, e):
        return not (e.reads & self.no_read) and not (e.writes & self.no_write)


def interesting_int(rng, t):
    """A value of integer type t, often one at an edge."""
    k = rng.random()
    if k < 0.25:
        return rng.choice([0, 1, 2, 3, 7, 8, 10, 100])
    if k < 0.45:
        edges = [t.max, t.max - 1, t.min, t.min + 1, 1 << (t.bits - 2), (1 << (t.bits - 1)) - 1]
        if not t.signed:
            edges += [t.max >> 1, 1 << (t.bits - 1)]
        return t.wrap(rng.choice(edges))
    if k < 0.6 and t.signed:
        return -rng.randint(1, 200)
    if k < 0.75:
        return t.wrap(rng.randint(0, 300))
    return rng.randint(t.min, t.max)


def interesting_float(rng, t, wide):
    """An exact floating value: sixteenths, sometimes a large integer."""
    k = rng.random()
    if k < 0.5:
        v = Fraction(rng.randint(-400, 400), rng.choice([1, 2, 4, 8, 16]))
    elif k < 0.8:
        v = Fraction(rng.randint(-100000, 100000), rng.choice([1, 16]))
    elif wide:
        v = Fraction(rng.choice([4294967295, 3000000000, 2147483648, 2147483647, 65535, 65536, 40000,
                                 -2147483648, -32768, 4000000000]))
    else:
        v = Fraction(rng.randint(-(1 << 23), 1 << 23))
    return v if T.exact(v, t) else Fraction(rng.randint(-50, 50))


class ExprGen:
    def __init__(self, rng, features, scope):
        self.rng, self.features, self.scope = rng, features, scope
        self.recent = []  # expressions without effects, to be used again (common subexpressions)

    def chance(self, p):
        return self.rng.random() < p

    # Constants.

    def const(self, t=None):
        rng = self.rng
        if t is None:
            t = rng.choice([T.INT] * 5 + [T.UINT] * 2 + [T.LONG] * 2 + [T.ULONG] +
                           ([T.DOUBLE, T.FLOAT] if self.features.floats else []))
        if t.is_float:
            return N.Const(t, interesting_float(rng, t, self.features.wide_floats and t is T.DOUBLE),
                           rng.choice(["dec"] * 4 + ["exp"]))
        t = {T.CHAR: T.INT, T.SCHAR: T.INT, T.UCHAR: T.INT, T.SHORT: T.INT, T.USHORT: T.UINT}.get(t, t)
        v = interesting_int(rng, t)
        form = rng.choice(["dec"] * 6 + ["hex", "hex", "oct", "char"])
        if form == "hex" and t is T.INT and v > 0x7FFF:
            form = "dec"
        return N.Const(t, v, form)

    # Lvalues.

    def visible(self, ctx):
        return [v for v in self.scope.vars if v.oid not in ctx.no_read]

    def index_expr(self, count, ctx):
        """An index for an array of `count` elements (repaired to 0 when it
        falls outside)."""
        rng = self.rng
        k = rng.random()
        if k < 0.5 or ctx.depth <= 0 or self.scope.const_only:
            return N.Const(T.INT, rng.randrange(count))
        sub = self.integer(ctx.deeper())
        if count & (count - 1) == 0 and k < 0.8:
            return N.Binary("&", sub, N.Const(T.INT, count - 1))
        if k < 0.9:
            return N.Binary("%", N.Cast(T.UINT, sub), N.Const(T.UINT, count))
        return sub

    def through(self, var, ctx, want, writable):
        """A random lvalue reached through var whose type satisfies want, or
        None."""
        rng = self.rng
        lv = N.VarRef(var)
        t = var.type
        for _ in range(4):
            if want(t) and not (writable and t.is_array):
                return lv
            if t.is_array:
                lv = N.Index(lv, self.index_expr(t.count, ctx.after(lv)), reversed_form=self.chance(0.05))
            elif t.is_struct:
                fields = [f for f in t.fields if want(f.type) or f.type.is_array or f.type.is_struct]
                if not fields:
                    return None
                lv = N.Member(lv, rng.choice(fields).name)
            elif t.is_pointer and not self.scope.const_only and var.targets:
                target = t.target
                if target.is_struct:
                    fields = [f for f in target.fields if want(f.type) or f.type.is_array]
                    if not fields:
                        return None
                    lv = N.Member(lv, rng.choice(fields).name, arrow=True)
                elif self.chance(0.6) or not var.indexable:
                    lv = N.Deref(lv)
                else:
                    lv = N.Index(lv, N.Const(T.INT, rng.randint(-1, 2)))
            else:
                return None
            t = lv.type
        return lv if want(t) and not t.is_array else None

    def lvalue(self, ctx, want, writable=False):
        """A random lvalue of a type satisfying want that fits ctx."""
        rng = self.rng
        pool = [v for v in self.visible(ctx) if not (writable and v in self.scope.readonly)]
        rng.shuffle(pool)
        for var in pool[:12]:
            lv = self.through(var, ctx, want, writable)
            if lv is None:
                continue
            if writable and (lv.obj & ctx.no_write or lv.obj & ctx.no_read or lv.type.is_array):
                continue
            if writable and any(o in self.scope.readonly_oids for o in lv.obj):
                continue
            if ctx.fits(lv):
                return lv
        return None

    def read(self, lv):
        """An lvalue used as a value; a narrow unsigned bit-field is cast,
        so the value does not depend on how the field is promoted."""
        f = lv.bitfield
        if f is not None and not f.type.signed and f.bits < 16:
            return N.Cast(self.rng.choice(self.bitfield_casts()), lv)
        return lv

    def bitfield_casts(self):
        return [T.INT, T.LONG] + ([T.UINT] if self.features.bitfield_unsigned_cast else [])

    # Arithmetic expressions.

    def arith(self, ctx):
        """An expression of some arithmetic type."""
        rng = self.rng
        if ctx.depth <= 0 or self.chance(0.15):
            return self.leaf(ctx, T.CType.is_arith.fget)
        if self.recent and self.chance(0.08):
            again = self.again(ctx)
            if again is not None:
                return again
        kinds = ["binary"] * 30 + ["unary"] * 5 + ["cast"] * 8 + ["cond"] * 4 + ["comma"] * 2 + \
            ["logical"] * 3 + ["leaf"] * 8 + ["sizeof"]
        if not self.scope.const_only:
            kinds += ["assign"] * 4 + ["incdec"] * 5 + ["call"] * 7
        kind = rng.choice(kinds)
        e = getattr(self, "gen_" + kind)(ctx)
        if e is None or not ctx.fits(e):
            return self.leaf(ctx, T.CType.is_arith.fget)
        if self.chance(0.03):
            e.paren = True
        if not e.writes and not self.scope.const_only:
            self.recent = self.recent[-15:] + [e]
        return e

    def again(self, ctx):
        """A copy of an expression made before, when it is still in scope
        and fits ctx."""
        e = self.rng.choice(self.recent)
        if not ctx.fits(e) or not all(v in self.scope.vars for v in N.variables(e)):
            return None
        return N.clone(e)

    def integer(self, ctx):
        for _ in range(4):
            e = self.arith(ctx)
            if e.type.is_int:
                return e
        return N.Cast(self.rng.choice(T.INTEGER_TYPES), e) if e.type.is_float else e

    def leaf(self, ctx, want):
        if not self.scope.const_only and self.chance(0.7):
            lv = self.lvalue(ctx, want)
            if lv is not None:
                return self.read(lv)
        return self.const()

    def gen_leaf(self, ctx):
        return self.leaf(ctx, T.CType.is_arith.fget)

    def gen_binary(self, ctx):
        rng = self.rng
        left = self.arith(ctx.deeper())
        ops = FLOAT_OPS if left.type.is_float else ARITH_OPS
        op = rng.choice(ops)
        rctx = ctx.deeper().after(left)
        if op in N.SHIFTS:
            bits = T.promote(left.type).bits
            right = N.Const(T.INT, rng.randrange(bits)) if self.chance(0.6) else self.integer(rctx)
        elif op in "/%" and self.chance(0.5):
            right = N.small_const(self.rng, left.type if left.type.is_float else T.INT, 1, 13)
            if self.chance(0.3) and not left.type.is_float:
                right = N.Const(rng.choice([T.INT, T.LONG]), -right.value)
        else:
            right = self.arith(rctx)
            if left.type.is_float != right.type.is_float and op in ("%", "&", "|", "^", "<<", ">>"):
                op = "+"
        if (left.type.is_float or right.type.is_float) and op in ("%", "&", "|", "^", "<<", ">>"):
            op = rng.choice(FLOAT_OPS)
        return N.Binary(op, left, right)

    def gen_unary(self, ctx):
        e = self.arith(ctx.deeper())
        ops = ["-", "!", "+"] if e.type.is_float else ["-", "-", "~", "~", "!", "+"]
        return N.Unary(self.rng.choice(ops), e)

    def gen_cast(self, ctx):
        e = self.arith(ctx.deeper())
        types = T.INTEGER_TYPES + (T.FLOAT_TYPES if self.features.floats else [])
        return N.Cast(self.rng.choice(types), e)

    def gen_cond(self, ctx):
        c = self.condition(ctx.deeper())
        return N.Cond(c, self.arith(ctx.deeper()), self.arith(ctx.deeper()))

    def gen_comma(self, ctx):
        if self.scope.const_only:
            return None  # no comma operator in a constant expression
        left = self.side_effect(ctx.deeper()) or self.arith(ctx.deeper())
        return N.Comma(left, self.arith(ctx.deeper()))

    def gen_logical(self, ctx):
        return N.Logical(self.rng.choice(["&&", "||"]), self.condition(ctx.deeper()), self.condition(ctx.deeper()))

    def gen_sizeof(self, ctx):
        rng = self.rng
        if self.chance(0.4) and not self.scope.const_only:
            e = self.sizeof_operand()
            if e is not None:
                return N.SizeOf(e.type, e)
        if self.chance(0.5) and not self.scope.const_only:
            lv = self.lvalue(ctx, lambda t: t.is_int or (t.is_array and t.elem.is_int))
            if lv is not None and lv.bitfield is None:
                e = N.SizeOf(lv.type, lv)
                return e
        t = rng.choice(T.INTEGER_TYPES + [T.ArrayType(rng.choice([T.CHAR, T.INT, T.LONG]), rng.randint(1, 9))])
        return N.SizeOf(t)

    def sizeof_operand(self):
        """An integer expression for sizeof, which never evaluates it: its
        effects and faults do not count, but a bit-field must not be its
        outermost operand."""
        e = self.integer(Ctx(self.rng.randint(1, 3)))
        top = e.lv if isinstance(e, (N.Assign, N.IncDec)) else e
        if not e.type.is_int or (isinstance(top, N.Lvalue) and top.bitfield is not None):
            return None
        return e

    def gen_assign(self, ctx, value_used=True):
        lv = self.lvalue(ctx, lambda t: t.is_arith, writable=True)
        if lv is None:
            return None
        return self.assignment(ctx, lv, value_used)

    def assignment(self, ctx, lv, value_used):
        rng = self.rng
        rctx = ctx.deeper().forbid(no_write=lv.obj | lv.areads | lv.reads, no_read=lv.awrites)
        rhs = self.arith(rctx)
        t, f = lv.type, lv.bitfield
        if f is not None:
            ops = COMPOUND_BITFIELD
            if rhs.type.is_float:
                rhs = N.Cast(T.INT, rhs)
        elif t.is_float or rhs.type.is_float:
            ops = COMPOUND_FLOAT
        else:
            ops = COMPOUND_INT
        op = "=" if self.chance(0.4) else rng.choice(ops)
        if op in ("<<=", ">>="):
            rhs = N.Const(T.INT, rng.randrange(T.promote(t).bits)) if self.chance(0.7) else rhs
        e = N.Assign(op, lv, rhs)
        return self.read_result(e, f) if value_used else e

    def read_result(self, e, field):
        if field is not None and not field.type.signed and field.bits < 16:
            return N.Cast(self.rng.choice(self.bitfield_casts()), e)
        return e

    def gen_incdec(self, ctx, value_used=True):
        lv = self.lvalue(ctx, lambda t: t.is_arith, writable=True)
        if lv is None:
            return None
        e = N.IncDec(self.rng.choice(["++", "--"]), self.chance(0.5), lv)
        return self.read_result(e, lv.bitfield) if value_used else e

    def side_effect(self, ctx):
        """An assignment, increment or call whose value is not used."""
        if self.scope.const_only:
            return None
        k = self.rng.random()
        if k < 0.4:
            return self.gen_assign(ctx, value_used=False)
        if k < 0.7:
            return self.gen_incdec(ctx, value_used=False)
        return self.call(ctx, lambda t: True)

    def gen_call(self, ctx):
        return self.call(ctx, lambda t: t.is_arith)

    # Calls.

    def call(self, ctx, want_ret):
        rng = self.rng
        funcs = [f for f in self.scope.callable if want_ret(f.ret)]
        ptrs = [v for v in self.scope.vars if v.type.is_funcptr and want_ret(v.type.ret) and v.oid not in ctx.no_read
                and all(f in self.scope.callable for f in v.funcs)]
        if ptrs and self.chance(0.3):
            var = rng.choice(ptrs)
            return self.call_of(ctx, list(var.funcs), N.VarRef(var))
        if not funcs:
            return None
        return self.call_of(ctx, [rng.choice(funcs)], None)

    def call_of(self, ctx, funcs, via):
        """A call of funcs[0]'s signature: directly, or through the function
        pointer expression via that may hold any of funcs."""
        head = funcs[0]
        args = []
        actx = ctx.deeper() if via is None else ctx.deeper().after(via)
        for p in head.params:
            a = self.argument(actx, p.type)
            if a is None:
                return None
            args.append(a)
            actx = actx.after(a)
        reads, writes = (NONE, NONE) if via is None else (via.reads, via.writes)
        for f in funcs:
            r, w = mapped_effects(f, args)
            if r is None:
                return None
            reads, writes = reads | r, writes | w
        for a in args:
            reads, writes = reads | a.reads, writes | a.writes
        call = N.Call(head, args, reads, writes, via)
        call.star = self.chance(0.5)
        return call if ctx.fits(call) else None

    def argument(self, ctx, t):
        if t.is_pointer:
            return self.pointer(ctx, t.target, fresh=True)
        if t.is_struct:
            return self.struct_value(ctx, t)
        e = self.arith(ctx)
        if t.is_int and e.type.is_float:
            e = N.Cast(t, e)
        return e

    # Conditions, pointers, structures.

    def condition(self, ctx):
        if self.chance(0.15) and not self.scope.const_only:
            p = self.pointer_compare(ctx)
            if p is not None:
                return p
        e = self.arith(ctx)
        if self.chance(0.4):
            return N.Binary(self.rng.choice(N.COMPARISONS), e, self.arith(ctx.after(e)))
        return e

    def pointer_compare(self, ctx):
        ptrs = [v for v in self.visible(ctx) if v.type.is_pointer and v.targets]
        if not ptrs:
            return None
        var = self.rng.choice(ptrs)
        left = N.VarRef(var)
        if self.chance(0.3):
            return N.Binary(self.rng.choice(["==", "!="]), left, N.Cast(var.type, N.Const(T.INT, 0)))
        right = self.pointer(ctx.after(left), var.type.target)
        if right is None:
            return None
        return N.Binary(self.rng.choice(["==", "!="]), left, right)

    def pointer(self, ctx, target, fresh=False, within=None):
        """A pointer to target. With `within`, its targets must lie in that
        set. With fresh, the pointer must not reach objects that the
        caller's constraints forbid writing (an argument may be written
        through)."""
        rng = self.rng
        options = []
        for var in self.visible(ctx):
            t = var.type
            if t.is_pointer and t.target == target and var.targets:
                options.append(("var", var))
            if t.is_array and t.elem == target and var not in self.scope.readonly:
                options.append(("decay", var))
            if t == target and var.addressable:
                options.append(("addr", var))
            if t.is_array and not t.elem.is_struct and t.elem == target and var.addressable:
                options.append(("elem", var))
        rng.shuffle(options)
        for kind, var in options[:6]:
            if kind == "var":
                e = N.VarRef(var)
                if var.indexable and self.chance(0.2):
                    e = N.Binary("+", e, N.Const(T.INT, 0))
            elif kind == "decay":
                e = N.Decay(N.VarRef(var))
                if self.chance(0.3):
                    e = N.Binary("+", e, N.Const(T.INT, rng.randrange(var.type.count)))
            elif kind == "addr":
                e = N.AddrOf(N.VarRef(var))
            else:
                e = N.AddrOf(N.Index(N.VarRef(var), N.Const(T.INT, rng.randrange(var.type.count))))
            if within is not None and not e.targets <= within:
                continue
            if fresh and (e.targets & ctx.no_write or e.targets & ctx.no_read):
                continue
            if any(o in self.scope.readonly_oids for o in e.targets):
                continue
            if ctx.fits(e):
                return e
        return None

    def struct_value(self, ctx, st):
        rng = self.rng
        if not self.scope.const_only and self.chance(0.2):
            c = self.call(ctx, lambda t: t == st)
            if c is not None:
                return c
        lv = self.lvalue(ctx, lambda t: t == st)
        if lv is not None and self.chance(0.1):
            other = self.lvalue(ctx.after(lv), lambda t: t == st)
            if other is not None:
                return N.Cond(self.condition(ctx.after(lv).after(other).deeper()), lv, other)
        return lv


def mapped_effects(func, args):
    """The effects of calling func with args: its own, with the objects its
    pointer parameters reach replaced by the arguments' targets. None when
    two pointer arguments, or a pointer argument and the function's own
    objects, could be the same object."""
    def mapped(objs):
        out = set()
        for o in objs:
            if o.startswith("P:"):
                out |= args[int(o.rsplit(":", 1)[1])].targets
            else:
                out.add(o)
        return frozenset(out)

    own = frozenset(o for o in func.reads | func.writes if not o.startswith("P:"))
    seen = set()
    for p, a in zip(func.params, args):
        if p.type.is_pointer:
            if a.targets & seen or a.targets & own:
                return None, None
            seen |= a.targets
    return mapped(func.reads), mapped(func.writes)
