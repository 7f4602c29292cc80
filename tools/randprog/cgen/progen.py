"""A whole random program: structure types, globals, functions that call
the ones made before them, and a main that calls them all and checks every
global at the end. The program is then run on the host and repaired until
it is free of undefined behaviour (repair.settle); its checksum is then
known."""
import copy
import random

from . import ctypes16 as T
from . import nodes as N
from .exprgen import Ctx, ExprGen
from .repair import settle
from .stmtgen import StmtGen

class Features:
    """What programs may use (all by default); turning one off steers
    around a fault that is already known:
    floats            float and double (in about two programs of three)
    wide_floats       doubles beyond float precision (large integers)
    structs           structure types, members, arrays of structures
    bitfields         signed and unsigned bit-fields in structures
    signed_bitfields  signed ones among them
    bitfield_unsigned_cast  (unsigned) casts of narrow unsigned bit-fields
    pointers          pointer variables, parameters, walks over arrays
    far_pointers      some pointer variables declared far
    funcptrs          function pointer variables and calls through them
    old_style         function definitions with parameter declarations
    """

    NAMES = ["floats", "wide_floats", "structs", "bitfields", "signed_bitfields", "bitfield_unsigned_cast",
             "pointers", "far_pointers", "funcptrs", "old_style"]

    def __init__(self, off=()):
        for name in self.NAMES:
            setattr(self, name, name not in off)


class Program:
    def __init__(self, seed, features):
        self.seed, self.features = seed, features
        self.structs, self.globals, self.statics, self.functions = [], [], [], []
        self.main = None
        self.trace = None


class Scope:
    def __init__(self, program, func, vars, callable):
        self.program, self.func = program, func
        self.vars = list(vars)
        self.readonly = set()
        self.callable = callable
        self.const_only = False

    @property
    def readonly_oids(self):
        return {v.oid for v in self.readonly}


class Names:
    def __init__(self):
        self.counts = {}
        self.checks = 0

    def fresh(self, prefix):
        self.counts[prefix] = self.counts.get(prefix, 0) + 1
        return "%s%d" % (prefix, self.counts[prefix])

    def check_id(self):
        self.checks += 1
        return self.checks

    def local(self, func, t, prefix):
        name = self.fresh(prefix)
        return N.Var(name, t, "L:%s:%s" % (func.name, name), "local")

    def block_local(self, scope, exprs):
        rng = exprs.rng
        t = scalar_type(rng, scope.program.features)
        var = self.local(scope.func, t, "b")
        var.spelling = rng.choice(t.spellings)
        var.init = exprs.arith(Ctx(2))
        return var


def scalar_type(rng, features):
    types = [T.CHAR] * 2 + [T.SCHAR, T.UCHAR, T.UCHAR, T.SHORT, T.USHORT] + [T.INT] * 4 + [T.UINT] * 3 + \
        [T.LONG] * 3 + [T.ULONG] * 2
    if features.floats:
        types += [T.FLOAT, T.DOUBLE, T.DOUBLE]
    return rng.choice(types)


class Builder:
    def __init__(self, seed, attempt, features):
        self.rng = random.Random("%s:%d" % (seed, attempt))
        features = copy.copy(features)
        if features.floats and self.rng.random() < 0.35:
            features.floats = False  # some programs are integer only
        self.program = Program(seed, features)
        self.features = features
        self.names = Names()

    def chance(self, p):
        return self.rng.random() < p

    # Types and initial values.

    def struct_type(self):
        rng = self.rng
        fields = []
        for _ in range(rng.randint(2, 5)):
            name = "m%d" % (len(fields) + 1)
            k = rng.random()
            if k < 0.3 and self.features.bitfields:
                signed = self.features.signed_bitfields and self.chance(0.4)
                fields.append(T.Field(name, T.INT if signed else T.UINT, rng.randint(1, 16)))
            elif k < 0.4:
                fields.append(T.Field(name, T.ArrayType(rng.choice([T.CHAR, T.INT, T.UCHAR, T.LONG]), rng.randint(2, 4))))
            elif k < 0.45 and self.program.structs:
                fields.append(T.Field(name, rng.choice(self.program.structs)))
            else:
                fields.append(T.Field(name, scalar_type(rng, self.features)))
        st = T.StructType("S%d" % (len(self.program.structs) + 1), fields)
        self.program.structs.append(st)
        return st

    def const_init(self, t):
        """A constant initializer for an object of type t."""
        rng = self.rng
        ex = ExprGen(rng, self.features, self.const_scope)
        if t.is_array:
            if t.elem is T.CHAR and self.chance(0.3):
                return "".join(rng.choice("abcdefgh") for _ in range(rng.randint(0, t.count - 1)))
            return [self.const_init(t.elem) for _ in range(rng.randint(1, t.count))]
        if t.is_struct:
            items = []
            for f in t.fields[:rng.randint(1, len(t.fields))]:
                if f.bits is not None:
                    lo = -(1 << (f.bits - 1)) if f.type.signed else 0
                    hi = (1 << (f.bits - 1)) - 1 if f.type.signed else (1 << f.bits) - 1
                    items.append(N.Const(T.INT if hi < 32768 else T.UINT, rng.randint(lo, hi)))
                else:
                    items.append(self.const_init(f.type))
            return items
        if self.chance(0.2):
            return ex.arith(Ctx(2))
        return ex.const(t if t.is_float or t in (T.INT, T.UINT, T.LONG, T.ULONG) else None)

    # Globals.

    def globals(self):
        rng, p = self.rng, self.program
        for _ in range(rng.randint(4, 10)):
            t = scalar_type(rng, self.features)
            self.add_global("g", t, self.const_init(t) if self.chance(0.7) else None)
        for _ in range(rng.randint(1, 3)):
            t = T.ArrayType(scalar_type(rng, self.features), rng.choice([2, 3, 4, 5, 8]))
            if self.chance(0.15):
                t = T.ArrayType(T.ArrayType(t.elem, rng.randint(2, 3)), rng.randint(2, 3))
            self.add_global("a", t, self.const_init(t) if self.chance(0.6) and not t.elem.is_array else None)
        if self.features.structs:
            for _ in range(rng.randint(0, 3)):
                self.struct_type()
            for st in p.structs:
                self.add_global("s", st, self.const_init(st) if self.chance(0.6) else None)
                if self.chance(0.3):
                    self.add_global("sa", T.ArrayType(st, rng.randint(2, 3)), None)
        if self.features.pointers:
            for _ in range(rng.randint(0, 3)):
                self.pointer_global()

    def add_global(self, prefix, t, init):
        name = self.names.fresh(prefix)
        var = N.Var(name, t, "G:" + name, "global", init)
        var.spelling = self.rng.choice(t.spellings) if hasattr(t, "spellings") else None
        var.is_static = self.chance(0.3)
        var.volatile = self.chance(0.05) and t.is_arith
        self.program.globals.append(var)
        return var

    def pointer_global(self):
        rng = self.rng
        candidates = [v for v in self.program.globals if not v.type.is_pointer and not v.volatile]
        if not candidates:
            return
        target = rng.choice(candidates)
        t = target.type.elem if target.type.is_array else target.type
        if t.is_array:
            return
        same = [v for v in candidates if v.type == t or (v.type.is_array and v.type.elem == t)]
        chosen = rng.sample(same, min(len(same), rng.randint(1, 2)))
        first = chosen[0]
        if first.type.is_array:
            init = N.Decay(N.VarRef(first))
            if self.chance(0.5):
                init = N.AddrOf(N.Index(N.VarRef(first), N.Const(T.INT, rng.randrange(first.type.count))))
        else:
            init = N.AddrOf(N.VarRef(first))
        var = self.add_global("p", T.PointerType(t), init)
        var.far = self.features.far_pointers and self.chance(0.3)
        var.targets = frozenset(v.oid for v in chosen)
        var.indexable = any(v.type.is_array for v in chosen)
        var.volatile = False

    # Functions.

    def signatures(self):
        rng = self.rng
        funcs = self.program.functions
        for k in range(rng.randint(2, 7)):
            if funcs and self.chance(0.25):
                model = rng.choice(funcs)
                ret, ptypes = model.ret, [p.type for p in model.params]
            else:
                ret = self.return_type()
                ptypes = [self.param_type() for _ in range(rng.randint(0, 5))]
            name = "f%d" % (k + 1)
            params = []
            for i, t in enumerate(ptypes):
                pname = "x%d" % (i + 1)
                v = N.Var(pname, t, "L:%s:%s" % (name, pname), "param")
                v.spelling = rng.choice(t.spellings) if hasattr(t, "spellings") else None
                if t.is_pointer:
                    v.targets = frozenset(["P:%s:%d" % (name, i)])
                params.append(v)
            f = N.Function(name, ret, params)
            f.static = self.chance(0.4)
            if self.features.old_style and all(p.type in OLD_STYLE_TYPES or p.type.is_pointer for p in params) \
                    and params and self.chance(0.3):
                f.old_style = old_style_groups(rng, params)
            funcs.append(f)

    def return_type(self):
        rng = self.rng
        k = rng.random()
        if k < 0.15:
            return T.VOID
        if k < 0.25 and self.program.structs:
            return rng.choice(self.program.structs)
        return scalar_type(rng, self.features)

    def param_type(self):
        rng = self.rng
        k = rng.random()
        if k < 0.15 and self.features.pointers:
            targets = [scalar_type(rng, self.features)] + self.program.structs
            return T.PointerType(rng.choice(targets))
        if k < 0.22 and self.program.structs:
            return rng.choice(self.program.structs)
        return scalar_type(rng, self.features)

    def funcptr_globals(self):
        if not self.features.funcptrs:
            return
        groups = {}
        for f in self.program.functions:
            groups.setdefault(f.signature, []).append(f)
        for sig, funcs in groups.items():
            if self.chance(0.6):
                var = self.add_global("fp", T.FuncPtrType(sig[0], sig[1]), N.FuncRef(funcs[0], self.chance(0.3)))
                var.funcs = frozenset(funcs)
                var.volatile = False

    def body(self, func, callable):
        rng, p = self.rng, self.program
        scope = Scope(p, func, p.globals + func.params, callable)
        exprs = ExprGen(rng, self.features, scope)
        stmts = StmtGen(rng, self.features, scope, exprs, self.names)
        if not getattr(func, "old_style", None):  # old-style groups chose already
            for v in func.params:
                self.maybe_register(v)
        for _ in range(rng.randint(0 if func.name == "main" else 1, 5)):
            var = self.local_var(func, scope, exprs)
            self.maybe_register(var)
            func.locals.append(var)
            scope.vars.append(var)
        func.body = stmts.block(3, rng.randint(3, 8))
        return scope, exprs, stmts

    def maybe_register(self, var):
        if var.type.is_int and not var.is_static and self.chance(0.15):
            var.register = True
            var.addressable = False

    def local_var(self, func, scope, exprs):
        rng = self.rng
        k = rng.random()
        if k < 0.15:
            t = T.ArrayType(scalar_type(rng, self.features), rng.choice([2, 3, 4, 6]))
        elif k < 0.25 and self.program.structs:
            t = rng.choice(self.program.structs)
        else:
            t = scalar_type(rng, self.features)
        static = self.chance(0.15)
        name = self.names.fresh("l")
        var = N.Var(name, t, ("S:%s:%s" if static else "L:%s:%s") % (func.name, name),
                    "static" if static else "local")
        var.spelling = rng.choice(t.spellings) if hasattr(t, "spellings") else None
        if static:
            self.program.statics.append(var)
        if t.is_array or t.is_struct or static:
            var.init = self.const_init(t)
        else:
            var.init = exprs.arith(Ctx(rng.randint(1, 3)))
        return var

    def function(self, func, callable):
        scope, exprs, stmts = self.body(func, callable)
        if not func.ret.is_void or self.chance(0.3):
            r = None
            for _ in range(5):
                r = stmts.return_stmt()
                if r is not None:
                    break
            if r is None:  # no structure value could be made
                r = N.Return(N.VarRef(self.struct_local(func, scope))) if func.ret.is_struct else N.Return()
            func.body.append(r)
        func.reads, func.writes = function_effects(func)

    def struct_local(self, func, scope):
        var = N.Var(self.names.fresh("l"), func.ret, "L:%s:r" % func.name, "local", self.const_init(func.ret))
        func.locals.append(var)
        return var

    def main(self):
        rng, p = self.rng, self.program
        main = N.Function("main", T.INT, [])
        main.ret = T.INT
        scope, exprs, stmts = self.body(main, p.functions)
        for f in p.functions:
            for _ in range(rng.randint(1, 2)):
                call = None
                for _ in range(10):
                    call = exprs.call_of(Ctx(2), [f], None)
                    if call is not None:
                        break
                if call is None:
                    continue
                pos = rng.randint(0, len(main.body))
                s = stmts.check(call) if f.ret.is_arith else N.ExprStmt(call)
                main.body.insert(pos, s)
        main.body += self.final_checks(stmts)
        main.body.append(N.Report())
        p.main = main

    def final_checks(self, stmts):
        out = []
        for var in self.program.globals:
            for lv in designators(N.VarRef(var)):
                out.append(stmts.check(stmts.exprs.read(lv)))
        return out

    def build(self):
        self.const_scope = Scope(self.program, None, [], [])
        self.const_scope.const_only = True
        self.globals()
        self.signatures()
        self.funcptr_globals()
        for k, f in enumerate(self.program.functions):
            self.function(f, self.program.functions[:k])
        self.main()
        return self.program


OLD_STYLE_TYPES = (T.INT, T.UINT, T.LONG, T.ULONG, T.DOUBLE)


def old_style_groups(rng, params):
    """Parameter declarations of an old-style definition: runs of one type
    share a declaration (`register int a, b;`)."""
    groups = []
    for p in params:
        if groups and groups[-1][0].type == p.type and not p.type.is_pointer and rng.random() < 0.7:
            groups[-1].append(p)
        else:
            groups.append([p])
    for g in groups:
        reg = rng.random() < 0.3 and g[0].type.is_int
        for p in g:
            p.register = reg
            p.addressable = not reg
            p.spelling = g[0].spelling
    return groups


def designators(lv):
    """Every scalar reached from an lvalue (array elements, members)."""
    t = lv.type
    if t.is_array:
        for i in range(t.count):
            yield from designators(N.Index(lv, N.Const(T.INT, i)))
    elif t.is_struct:
        for f in t.fields:
            yield from designators(N.Member(lv, f.name))
    elif t.is_arith:
        yield lv


CHECKSUM = "G:checksum"  # the object that every check updates


def function_effects(func):
    """What a call of func may read and write outside its own frame."""
    reads, writes = set(), set()
    stmts = [s for body in N.statement_lists(func.body) for s in body]
    if any(isinstance(s, N.Check) for s in stmts):
        reads.add(CHECKSUM)  # two calls that check must not be unsequenced
        writes.add(CHECKSUM)
    exprs = [e for s in stmts for e in N.expressions(s)]
    for v in func.locals:
        exprs += list(N.init_expressions(v.init))
    for e in exprs:
        reads |= e.reads
        writes |= e.writes
    keep = lambda objs: frozenset(o for o in objs if not o.startswith("L:"))
    return keep(reads), keep(writes)


def generate(seed, features):
    for attempt in range(50):
        b = Builder(seed, attempt, features)
        program = b.build()
        if settle(program, b.rng):
            return program
    raise RuntimeError("seed %s: no defined program in 50 attempts" % seed)
