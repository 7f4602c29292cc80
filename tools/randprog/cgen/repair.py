"""Repairs of nodes at which a run met undefined behaviour (or a floating
result that would round). Each repair makes that spot defined for every
value, so repeated runs and repairs end."""
from . import ctypes16 as T
from . import nodes as N
from .interp import Budget, Fault, run_program

STEP_LIMIT = 60000  # host steps a program may take
MAX_REPAIRS = 400


def replace_by_const(node, rng, lo=1, hi=9):
    c = N.small_const(rng, node.final().type, lo, hi)
    if c is None:
        return False
    node.final().subst = c
    return True


def repair(node, reason, rng):
    """Repairs node for the fault `reason`; False when it cannot."""
    handler = REPAIRS.get(type(node))
    if handler is not None:
        done = handler(node, reason, rng)
        if done is not None:
            return done
    if reason in ("convert", "inexact"):
        return replace_by_const(node, rng)
    return False


def repair_binary(node, reason, rng):
    if reason in ("overflow", "lshift") and node.type in (T.INT, T.LONG):
        node.wrap = True
        return True
    if reason == "divzero":
        return replace_by_const(node.right, rng, 2, 7)
    if reason == "shift":
        node.right.final().subst = N.Const(T.INT, rng.randrange(T.promote(node.left.final().type).bits))
        return True
    if reason == "pointer":
        side = node.right if node.right.final().type.is_int else node.left
        if side.final().type.is_int:
            side.final().subst = N.Const(T.INT, 0)
            return True
        return False
    if reason == "inexact":
        return replace_by_const(node, rng)
    return None


def repair_unary(node, reason, rng):
    if reason == "overflow" and node.type in (T.INT, T.LONG):
        node.wrap = True
        return True
    return None


def repair_assign(node, reason, rng):
    lt, rt = node.lv.final().type, node.rhs.final().type
    if reason in ("overflow", "lshift"):
        node.op = "^=" if lt.is_int and rt.is_int else "="
        return True
    if reason == "divzero":
        return replace_by_const(node.rhs, rng, 2, 7)
    if reason == "shift":
        node.rhs.final().subst = N.Const(T.INT, rng.randrange(8))
        return True
    if reason == "pointer" and rt.is_int:
        node.rhs.final().subst = N.Const(T.INT, 0)
        return True
    if reason in ("convert", "inexact"):
        node.op = "="
        return replace_by_const(node.rhs, rng)
    return False


def repair_incdec(node, reason, rng):
    node.subst = node.lv
    return True


def repair_index(node, reason, rng):
    if reason != "pointer":
        return None
    index = node.index.final()
    if isinstance(index, N.Const) and index.value == 0:
        return False
    index.subst = N.Const(T.INT, 0)
    return True


REPAIRS = {
    N.Binary: repair_binary,
    N.Unary: repair_unary,
    N.Assign: repair_assign,
    N.IncDec: repair_incdec,
    N.Index: repair_index,
}


def settle(program, rng):
    """Runs and repairs the program until it is defined; False when it
    cannot be repaired or runs too long."""
    for _ in range(MAX_REPAIRS):
        try:
            m = run_program(program, STEP_LIMIT)
        except Fault as f:
            if not repair(f.node, f.reason, rng):
                return False
            continue
        except Budget:
            return False
        program.trace = m.trace
        report = program.main.body[-1]
        report.hash, report.count = m.hash, len(m.trace)
        return True
    return False
