"""Random statements: assignments, increments, calls, checks, if, counted
loops in four forms, switches (dense and sparse), nested blocks with their
own declarations, pointer walks over arrays, break, continue and early
returns."""
from . import ctypes16 as T
from . import nodes as N
from .exprgen import Ctx

COUNTER_TYPES = [T.INT] * 4 + [T.UINT, T.UCHAR, T.LONG, T.CHAR, T.ULONG]


class StmtGen:
    def __init__(self, rng, features, scope, exprs, names):
        self.rng, self.features, self.scope, self.exprs, self.names = rng, features, scope, exprs, names
        self.loops = 0  # loops around the statement being made
        self.switches = 0

    def chance(self, p):
        return self.rng.random() < p

    def ctx(self, depth=None):
        return Ctx(self.rng.randint(1, 4) if depth is None else depth)

    def block(self, depth, count):
        return [self.stmt(depth) for _ in range(count)]

    def stmt(self, depth):
        rng = self.rng
        kinds = ["assign"] * 25 + ["incdec"] * 7 + ["call"] * 8 + ["check"] * 20
        if depth > 0:
            kinds += ["if"] * 10 + ["loop"] * 7 + ["switch"] * 5 + ["block"] * 3 + ["walk"] * 3
        if self.loops:
            kinds += ["jump"] * 3
        if self.scope.func.ret is not None and self.scope.func.name != "main" and depth < 3:
            kinds += ["ret"]
        for _ in range(5):
            s = getattr(self, "st_" + rng.choice(kinds))(depth)
            if s is not None:
                return s
        return self.st_check(depth)

    def check(self, expr):
        return N.Check(self.names.check_id(), expr)

    def st_check(self, depth):
        e = self.exprs.arith(self.ctx())
        return self.check(e)

    def st_assign(self, depth):
        rng = self.rng
        ctx = self.ctx()
        k = rng.random()
        if k < 0.08 and self.features.structs:
            s = self.struct_assign(ctx)
            if s is not None:
                return s
        if k < 0.14 and self.features.pointers:
            s = self.pointer_assign(ctx)
            if s is not None:
                return s
        if k < 0.17:
            s = self.funcptr_assign()
            if s is not None:
                return s
        e = self.exprs.gen_assign(ctx, value_used=False)
        return None if e is None else N.ExprStmt(e)

    def struct_assign(self, ctx):
        structs = [v.type for v in self.scope.vars if v.type.is_struct]
        if not structs:
            return None
        st = self.rng.choice(structs)
        lv = self.exprs.lvalue(ctx, lambda t: t == st, writable=True)
        if lv is None:
            return None
        rhs = self.exprs.struct_value(ctx.forbid(no_write=lv.obj | lv.reads, no_read=lv.awrites), st)
        if rhs is None:
            return None
        return N.ExprStmt(N.Assign("=", lv, rhs))

    def pointer_assign(self, ctx):
        ptrs = [v for v in self.scope.vars if v.type.is_pointer and v.targets and v not in self.scope.readonly
                and not any(o.startswith("P:") for o in v.targets)]
        if not ptrs:
            return None
        var = self.rng.choice(ptrs)
        lv = N.VarRef(var)
        rhs = self.exprs.pointer(ctx.forbid(no_write=lv.obj), var.type.target, within=var.targets)
        if rhs is None:
            return None
        return N.ExprStmt(N.Assign("=", lv, rhs))

    def funcptr_assign(self):
        ptrs = [v for v in self.scope.vars if v.type.is_funcptr]
        if not ptrs:
            return None
        var = self.rng.choice(ptrs)
        return N.ExprStmt(N.Assign("=", N.VarRef(var), N.FuncRef(self.rng.choice(sorted(var.funcs, key=lambda f: f.name)),
                                                                   amp=self.chance(0.3))))

    def st_incdec(self, depth):
        e = self.exprs.gen_incdec(self.ctx(), value_used=False)
        return None if e is None else N.ExprStmt(e)

    def st_call(self, depth):
        e = self.exprs.call(self.ctx(), lambda t: True)
        return None if e is None else N.ExprStmt(e)

    def body(self, depth, lo=1, hi=4):
        return N.Block([], self.block(depth - 1, self.rng.randint(lo, hi)))

    def st_if(self, depth):
        cond = self.exprs.condition(self.ctx())
        then = self.body(depth)
        if self.chance(0.4):
            other = self.st_if(depth - 1) if self.chance(0.3) and depth > 1 else self.body(depth)
            return N.If(cond, then, other)
        return N.If(cond, then)

    def counter(self):
        var = self.names.local(self.scope.func, self.rng.choice(COUNTER_TYPES), "i")
        var.addressable = False
        var.register = self.chance(0.2)
        self.scope.func.locals.append(var)
        return var

    def st_loop(self, depth, body_maker=None):
        rng = self.rng
        form = rng.choice(["for", "for", "while", "do", "down"])
        count = rng.randint(0 if form != "do" else 1, 9)
        var = self.counter()
        if var.type is T.UCHAR or var.type is T.CHAR:
            count = min(count, 9)
        self.scope.readonly.add(var)
        self.scope.vars.append(var)
        self.loops += 1
        extra = None
        if form in ("for", "down") and body_maker is None and self.chance(0.2):
            extra = self.exprs.condition(self.ctx(2))
        body = body_maker(var, count) if body_maker else self.body(depth, 1, 4)
        self.loops -= 1
        self.scope.vars.remove(var)
        return N.Loop(form, var, count, body, extra)

    def st_jump(self, depth):
        cond = self.exprs.condition(self.ctx(2))
        return N.If(cond, N.Break() if self.chance(0.6) else N.Continue())

    def st_ret(self, depth):
        ret = self.scope.func.ret
        cond = self.exprs.condition(self.ctx(2))
        r = self.return_stmt()
        return None if r is None else N.If(cond, r)

    def return_stmt(self):
        ret = self.scope.func.ret
        ctx = self.ctx()
        if ret.is_void:
            return N.Return()
        if ret.is_struct:
            e = self.exprs.struct_value(ctx, ret)
            return None if e is None else N.Return(e)
        return N.Return(self.exprs.arith(ctx))

    def st_switch(self, depth):
        rng = self.rng
        e = self.exprs.integer(self.ctx(3))
        k = rng.random()
        if k < 0.4:
            n = rng.choice([3, 7, 15])
            e = N.Binary("&", e, N.Const(T.INT, n))
            labels = list(range(rng.randint(0, 2), n + 1))
        elif k < 0.6:
            n = rng.randint(3, 12)
            e = N.Binary("%", N.Cast(T.UINT, e), N.Const(T.UINT, n))
            labels = list(range(n))
        elif k < 0.75:
            e = N.Cast(T.UCHAR if self.chance(0.5) else T.CHAR, e)
            labels = sorted(rng.sample(range(-128, 256), rng.randint(3, 9)))
        else:
            t = T.promote(e.type)
            labels = sorted(set(t.wrap(rng.choice(interesting_labels(t))) for _ in range(rng.randint(2, 8))))
        if self.chance(0.5) and len(labels) > 3:
            labels = sorted(rng.sample(labels, rng.randint(2, len(labels))))
        t = T.promote(e.type)
        consts = [label_const(t, v) for v in labels]
        sections = self.sections(depth, consts)
        return N.Switch(e, sections)

    def sections(self, depth, consts):
        rng = self.rng
        rng.shuffle(consts)
        groups = []
        while consts:
            n = 1 if self.chance(0.7) else rng.randint(1, 3)
            groups.append(consts[:n])
            consts = consts[n:]
        if self.chance(0.7):
            groups.insert(rng.randint(0, len(groups)), [None])
        self.switches += 1
        sections = []
        for labels in groups:
            stmts = self.block(depth - 1, rng.randint(0, 2))
            if self.chance(0.8):
                stmts.append(N.Break())
            sections.append((labels, stmts))
        if not sections[-1][1]:
            sections[-1][1].append(N.Break())  # a label needs a statement after it
        self.switches -= 1
        return sections

    def st_block(self, depth):
        decls = [self.names.block_local(self.scope, self.exprs) for _ in range(self.rng.randint(1, 3))]
        for d in decls:
            self.scope.vars.append(d)
        stmts = self.block(depth - 1, self.rng.randint(1, 4))
        for d in decls:
            self.scope.vars.remove(d)
        return N.Block(decls, stmts)

    def st_walk(self, depth):
        """A pointer walked along an array with *q++ in a counted loop."""
        rng = self.rng
        arrays = [v for v in self.scope.vars if v.type.is_array and v.type.elem.is_arith and v.addressable]
        if not arrays:
            return None
        arr = rng.choice(arrays)
        start = rng.randrange(arr.type.count)
        q = self.names.local(self.scope.func, T.PointerType(arr.type.elem), "q")
        q.targets = frozenset([arr.oid])  # never far: kcc takes a far pointer local for a far local
        q.init = N.Binary("+", N.Decay(N.VarRef(arr)), N.Const(T.INT, start)) if start else N.Decay(N.VarRef(arr))
        self.scope.vars.append(q)
        self.scope.readonly.add(q)

        def body(counter, count):
            step = N.Deref(N.IncDec("++" if self.chance(0.8) else "--", False, N.VarRef(q)))
            if self.chance(0.5):
                s = self.check(step)
            else:
                rhs = self.exprs.arith(self.ctx(2).forbid(no_write=frozenset([arr.oid, q.oid]),
                                                           no_read=frozenset([arr.oid, q.oid])))
                floating = arr.type.elem.is_float or rhs.type.is_float
                op = rng.choice(["=", "+=", "-="] + ([] if floating else ["^="]))
                s = N.ExprStmt(N.Assign(op, step, rhs))
            return N.Block([], [s])

        loop = self.st_loop(depth, body)
        self.scope.vars.remove(q)
        self.scope.readonly.discard(q)
        loop.count = min(loop.count, arr.type.count - start)
        if loop.form == "do":
            loop.count = max(loop.count, 1)
        return N.Block([q], [loop])


def interesting_labels(t):
    if t.bits == 32:
        return [0, 1, -1, 100000, -70000, 65536, 65535, 2147483647, -2147483647 - 1, 7, 42, 1000]
    return [0, 1, -1, 2, 5, 10, 100, 255, 256, 1000, 32767, -32768, 40000, 65535, 12, -7]


def label_const(t, v):
    if t.bits == 32:
        return N.Const(t, t.wrap(v))
    return N.Const(T.INT, T.INT.wrap(v)) if t.signed else N.Const(T.UINT, T.UINT.wrap(v))
