"""Edits that make a generated program smaller while keeping it a program
of the generator: statements deleted, if statements replaced by one of
their branches, values replaced by constants of their promoted type,
functions and globals that nothing uses dropped. After an edit the program
is run and repaired again (settle), so it stays defined and self-checking;
the caller keeps an edit when the program still shows its fault."""
import copy

from . import nodes as N


def functions(program):
    return program.functions + [program.main]


def positions(program):
    """Every statement that may be deleted or unwrapped, as (list, index),
    in a fixed order: the same index names the same statement in a copy."""
    out = []
    for f in functions(program):
        for stmts in N.statement_lists(f.body, singles=False):
            for i, s in enumerate(stmts):
                if not isinstance(s, (N.Report, N.Return)):
                    out.append((stmts, i))
    return out


def values(program):
    """Every arithmetic expression in a value position (not an object
    that is assigned, incremented or has its address taken), in a fixed
    order."""
    out = []

    def walk(node, is_value):
        node = node.final()
        if is_value and node.type.is_arith and not isinstance(node, N.Const):
            out.append(node)
        for name in N.CHILDREN.get(type(node), ()):
            child = getattr(node, name)
            place = not ((isinstance(node, (N.Assign, N.IncDec)) and name == "lv")
                         or isinstance(node, (N.AddrOf, N.Decay))
                         or (isinstance(node, (N.Index, N.Member)) and name == "base"))
            walk(child, place)
        if isinstance(node, N.Call):
            for a in node.args:
                walk(a, True)

    for f in functions(program):
        for v in f.locals:
            for e in N.init_expressions(v.init):
                walk(e, True)
        for stmts in N.statement_lists(f.body):
            for s in stmts:
                for e in N.expressions(s):
                    walk(e, True)
    return out


def delete(program, k):
    stmts, i = positions(program)[k]
    del stmts[i]


def unwrap(program, k, branch):
    """Replaces an if statement by its then (branch 0) or else branch."""
    stmts, i = positions(program)[k]
    s = stmts[i]
    if not isinstance(s, N.If):
        return False
    chosen = s.then if branch == 0 else s.otherwise
    if chosen is None:
        return False
    stmts[i] = chosen
    return True


def constant(program, k, make_const):
    node = values(program)[k]
    c = make_const(node.type)
    if c is None:
        return False
    node.subst = c
    return True


def used(program):
    """The functions and variables that the program refers to."""
    funcs, vars = set(), set()

    def walk(node):
        node = node.final()
        if isinstance(node, N.VarRef):
            vars.add(node.var)
        elif isinstance(node, N.FuncRef):
            funcs.add(node.func)
        elif isinstance(node, N.Call):
            funcs.add(node.func)
        elif isinstance(node, N.SizeOf) and node.operand is not None:
            walk(node.operand)  # never evaluated, but it names what it names
        for c in N.children(node):
            walk(c)

    for var in program.globals:
        for e in N.init_expressions(var.init):
            walk(e)
        if var.type.is_funcptr:
            funcs.update(var.funcs)
    for f in functions(program):
        for v in f.locals:
            for e in N.init_expressions(v.init):
                walk(e)
        for stmts in N.statement_lists(f.body):
            for s in stmts:
                if isinstance(s, N.Loop):
                    vars.add(s.counter)
                for e in N.expressions(s):
                    walk(e)
    return funcs, vars


def drop_unused(program):
    """Drops the functions nothing calls and the globals nothing uses;
    False when there is none."""
    changed = False
    while True:
        funcs, vars = used(program)
        count = len(program.functions) + len(program.globals)
        program.functions = [f for f in program.functions if f in funcs]
        program.globals = [v for v in program.globals if v in vars]
        program.statics = [v for v in program.statics if any(v in f.locals for f in functions(program))]
        program.structs = [st for st in program.structs if st in structs_used(program)]
        if len(program.functions) + len(program.globals) == count:
            return changed
        changed = True


def structs_used(program):
    found = set()

    def add(t):
        while t.is_pointer or t.is_array:
            t = t.target if t.is_pointer else t.elem
        if t.is_funcptr:
            for p in t.params + (t.ret,):
                add(p)
        elif t.is_struct and t not in found:
            found.add(t)
            for f in t.fields:
                add(f.type)

    for f in functions(program):
        add(f.ret)
        for v in f.params + f.locals:
            add(v.type)
        for stmts in N.statement_lists(f.body):
            for s in stmts:
                if isinstance(s, N.Block):
                    for v in s.decls:
                        add(v.type)
    for v in program.globals:
        add(v.type)
    return found


def drop_function(program, k):
    """Drops the k-th function when nothing calls it or takes its address."""
    if k >= len(program.functions) or program.functions[k] in used(program)[0]:
        return False
    f = program.functions.pop(k)
    program.statics = [v for v in program.statics if v not in f.locals]
    return True


def drop_global(program, k):
    """Drops the k-th global when nothing uses it."""
    if k >= len(program.globals) or program.globals[k] in used(program)[1]:
        return False
    program.globals.pop(k)
    return True


def declarations(program):
    """Every local declaration, as (list, index), in a fixed order."""
    out = []
    for f in functions(program):
        out += [(f.locals, i) for i in range(len(f.locals))]
        for stmts in N.statement_lists(f.body):
            for s in stmts:
                if isinstance(s, N.Block):
                    out += [(s.decls, i) for i in range(len(s.decls))]
    return out


def drop_local(program, k):
    """Drops the k-th local declaration when nothing uses the variable
    (its initializer goes with it)."""
    decls, i = declarations(program)[k]
    if decls[i] in used(program)[1]:
        return False
    var = decls.pop(i)
    if var in program.statics:
        program.statics.remove(var)
    return True


def copied(program):
    return copy.deepcopy(program)
