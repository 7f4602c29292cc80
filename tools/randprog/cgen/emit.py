"""C text of a generated program: a prelude with the checksum routines, the
structure types, prototypes, globals and functions. Parentheses follow C's
precedence, with a few extra ones at random spots the generator marks."""
from . import ctypes16 as T
from . import nodes as N

BINARY_PRECEDENCE = {
    "*": 13, "/": 13, "%": 13, "+": 12, "-": 12, "<<": 11, ">>": 11,
    "<": 10, ">": 10, "<=": 10, ">=": 10, "==": 9, "!=": 9,
    "&": 8, "^": 7, "|": 6, "&&": 5, "||": 4,
}
POSTFIX, UNARY, PRIMARY = 15, 14, 16


def type_name(t, spelling=None):
    """The text of a type without a declarator."""
    if t.is_struct:
        return "struct " + t.tag
    if t.is_pointer:
        return type_name(t.target) + " *"
    return spelling or t.spellings[0]


def declarator(t, name, spelling=None, far=False):
    """The declaration text of `name` with type t, e.g. "long *p" or
    "int a[3][2]"; with far, a pointer is written "int far *p"."""
    dims = ""
    while t.is_array:
        dims += "[%d]" % t.count
        t = t.elem
    if isinstance(t, T.FuncPtrType):
        params = ", ".join(type_name(p) for p in t.params) or "void"
        return "%s (*%s%s)(%s)" % (type_name(t.ret), name, dims, params)
    stars = ""
    while t.is_pointer:
        stars += "*"
        t = t.target
    if far and stars:
        return "%s far %s%s%s" % (type_name(t, spelling), stars, name, dims)
    return "%s %s%s%s" % (type_name(t, spelling), stars, name, dims)


def decimal(value):
    """The exact decimal text of a dyadic fraction."""
    sign = "-" if value < 0 else ""
    value = abs(value)
    whole = value.numerator // value.denominator
    rest = value - whole
    digits = ""
    while rest:
        rest *= 10
        d = rest.numerator // rest.denominator
        digits += str(d)
        rest -= d
    return "%s%d.%s" % (sign, whole, digits or "0")


def int_literal(value, t, form):
    """An integer constant's text, for a non-negative value."""
    suffix = {T.INT: "", T.UINT: "u", T.LONG: "L", T.ULONG: "UL"}[t]
    if form == "hex":
        return "0x%X%s" % (value, suffix)
    if form == "oct" and value:
        return "0%o%s" % (value, suffix)
    if form == "char" and t is T.INT and 32 <= value < 127 and chr(value) not in "'\\":
        return "'%s'" % chr(value)
    return "%d%s" % (value, suffix)


def const_text(node):
    """(text, precedence) of a constant."""
    t, v = node.type, node.value
    if t.is_float:
        text = decimal(v) + ("f" if t is T.FLOAT else "")
        if node.form == "exp" and v.denominator == 1 and v != 0:
            text = "%se0%s" % (int(v), "f" if t is T.FLOAT else "")
        return (text, UNARY) if text.startswith("-") else (text, PRIMARY)
    if v >= 0:
        return int_literal(v, t, node.form), PRIMARY
    if v == t.min:  # the most negative value has no literal
        return "(-%s-1)" % int_literal(-v - 1, t, "dec"), PRIMARY
    return "-" + int_literal(-v, t, node.form), UNARY


class Emitter:
    def __init__(self):
        self.lines = []

    # Expressions.

    def expr(self, node, need=1):
        node = node.final()
        text, prec = getattr(self, "ex_" + type(node).__name__)(node)
        if prec < need or getattr(node, "paren", False):
            return "(" + text + ")"
        return text

    def ex_Const(self, n):
        return const_text(n)

    def ex_StringLit(self, n):
        return '"%s"' % n.text, PRIMARY

    def ex_SizeOf(self, n):
        if n.operand is not None:  # parenthesized: "sizeof (int)x" would read as a type
            return "sizeof(%s)" % self.expr(n.operand), UNARY
        return "sizeof(%s)" % declarator(n.of_type, "").rstrip(), UNARY

    def ex_VarRef(self, n):
        return n.var.name, PRIMARY

    def ex_Index(self, n):
        if n.reversed_form:
            return "%s[%s]" % (self.expr(n.index, POSTFIX), self.expr(n.base)), POSTFIX
        return "%s[%s]" % (self.expr(n.base, POSTFIX), self.expr(n.index)), POSTFIX

    def ex_Member(self, n):
        return "%s%s%s" % (self.expr(n.base, POSTFIX), "->" if n.arrow else ".", n.name), POSTFIX

    def ex_Deref(self, n):
        return "*" + self.unary_operand(n.pointer, "*"), UNARY

    def ex_AddrOf(self, n):
        return "&" + self.unary_operand(n.lv, "&"), UNARY

    def ex_FuncRef(self, n):
        return ("&" + n.func.name, UNARY) if n.amp else (n.func.name, PRIMARY)

    def ex_Decay(self, n):
        return self.ex_VarRef(n.lv) if isinstance(n.lv, N.VarRef) else (self.expr(n.lv, POSTFIX), POSTFIX)

    def unary_operand(self, node, op):
        text = self.expr(node, UNARY)
        if text[0] == op or (op in "+-" and text[0] in "+-"):
            text = "(" + text + ")"
        return text

    def ex_Unary(self, n):
        if n.wrap:
            return "(%s)-(%s)%s" % (type_name(n.type), type_name(T.unsigned_of(n.type)),
                                    self.expr(n.operand, UNARY)), UNARY
        return n.op + self.unary_operand(n.operand, n.op), UNARY

    def ex_Binary(self, n):
        if n.wrap:
            ut = type_name(T.unsigned_of(n.type))
            right = self.expr(n.right, UNARY)
            if n.op not in N.SHIFTS:
                right = "(%s)%s" % (ut, right)
            return "(%s)((%s)%s %s %s)" % (type_name(n.type), ut, self.expr(n.left, UNARY), n.op, right), UNARY
        p = BINARY_PRECEDENCE[n.op]
        tight = 1 if n.op in N.COMPARISONS else 0
        return "%s %s %s" % (self.expr(n.left, p + tight), n.op, self.expr(n.right, p + 1)), p

    ex_Logical = ex_Binary

    def ex_Cond(self, n):
        return "%s ? %s : %s" % (self.expr(n.cond, 4), self.expr(n.yes, 1), self.expr(n.no, 3)), 3

    def ex_Comma(self, n):
        return "%s, %s" % (self.expr(n.left, 1), self.expr(n.right, 2)), 1

    def ex_Cast(self, n):
        return "(%s)%s" % (type_name(n.type), self.expr(n.operand, UNARY)), UNARY

    def ex_Assign(self, n):
        return "%s %s %s" % (self.expr(n.lv, UNARY), n.op, self.expr(n.rhs, 2)), 2

    def ex_IncDec(self, n):
        if n.prefix:
            return n.op + self.unary_operand(n.lv, n.op[0]), UNARY
        return self.expr(n.lv, POSTFIX) + n.op, POSTFIX

    def ex_Call(self, n):
        args = ", ".join(self.expr(a, 2) for a in n.args)
        if n.via is None:
            callee = n.func.name
        elif getattr(n, "star", False):
            callee = "(*%s)" % self.expr(n.via, UNARY)
        else:
            callee = self.expr(n.via, POSTFIX)
        return "%s(%s)" % (callee, args), POSTFIX

    # Initializers and declarations.

    def init(self, t, init):
        if isinstance(init, str):
            return '"%s"' % init
        if isinstance(init, list):
            types = [t.elem] * len(init) if t.is_array else [f.type for f in t.fields]
            return "{" + ", ".join(self.init(st, i) for st, i in zip(types, init)) + "}"
        return self.expr(init, 2)

    def decl(self, var, indent):
        words = []
        if var.is_static:
            words.append("static")
        if var.register:
            words.append("register")
        if var.volatile:
            words.append("volatile")
        text = " ".join(words + [declarator(var.type, var.name, var.spelling, var.far)])
        if var.init is not None:
            text += " = " + self.init(var.type, var.init)
        self.line(indent, text + ";")

    # Statements.

    def line(self, indent, text):
        self.lines.append("    " * indent + text)

    def stmt(self, s, indent):
        getattr(self, "st_" + type(s).__name__)(s, indent)

    def st_ExprStmt(self, s, indent):
        self.line(indent, self.expr(s.expr) + ";")

    def st_Check(self, s, indent):
        e = s.expr.final()
        if e.type.is_float:
            self.line(indent, "chkf(%d, %s);" % (s.id, self.expr(e, 2)))
        else:
            self.line(indent, "chk(%d, (unsigned long)%s);" % (s.id, self.expr(e, UNARY)))

    def st_Block(self, s, indent):
        self.line(indent, "{")
        for d in s.decls:
            self.decl(d, indent + 1)
        for st in s.stmts:
            self.stmt(st, indent + 1)
        self.line(indent, "}")

    def body(self, s, indent):
        """A controlled statement: a block keeps its braces."""
        if isinstance(s, N.Block):
            self.st_Block(s, indent)
        else:
            self.stmt(s, indent + 1)

    def st_If(self, s, indent):
        self.line(indent, "if (%s)" % self.expr(s.cond))
        then = s.then
        if s.otherwise is not None and not isinstance(then, N.Block):
            then = N.Block([], [then])  # keeps a nested if from taking the else
        self.body(then, indent)
        if s.otherwise is not None:
            if isinstance(s.otherwise, N.If):
                self.line(indent, "else")
                self.body(s.otherwise, indent)
            else:
                self.line(indent, "else")
                self.body(s.otherwise, indent)

    def st_Loop(self, s, indent):
        c, k = s.counter.name, s.count
        extra = "" if s.extra is None else " && " + self.expr(s.extra, 5)
        if s.form == "for":
            self.line(indent, "for (%s = 0; %s < %d%s; %s++)" % (c, c, k, extra, c))
        elif s.form == "down":
            self.line(indent, "for (%s = %d; %s > 0%s; --%s)" % (c, k, c, extra, c))
        elif s.form == "while":
            self.line(indent, "%s = %d;" % (c, k))
            self.line(indent, "while (%s-- > 0)" % c)
        else:
            self.line(indent, "%s = 0;" % c)
            self.line(indent, "do")
            self.body(s.body, indent)
            self.line(indent, "while (++%s < %d);" % (c, k))
            return
        self.body(s.body, indent)

    def st_Switch(self, s, indent):
        self.line(indent, "switch (%s) {" % self.expr(s.expr))
        for labels, stmts in s.sections:
            for lab in labels:
                if lab is None:
                    self.line(indent, "default:")
                else:
                    self.line(indent, "case %s:" % const_text(lab)[0])
            for st in stmts:
                self.stmt(st, indent + 1)
        if s.sections and not s.sections[-1][1]:
            self.line(indent + 1, ";")  # a label needs a statement after it
        self.line(indent, "}")

    def st_Break(self, s, indent):
        self.line(indent, "break;")

    def st_Continue(self, s, indent):
        self.line(indent, "continue;")

    def st_Report(self, s, indent):
        self.line(indent, 'printf("checksum %lx %u\\n", chk_hash, chk_count);')
        self.line(indent, "if (chk_hash != 0x%XUL || chk_count != %du) {" % (s.hash, s.count))
        self.line(indent + 1, 'printf("FAIL expected %%lx %%u\\n", 0x%XUL, %du);' % (s.hash, s.count))
        self.line(indent + 1, "return 1;")
        self.line(indent, "}")
        self.line(indent, 'printf("ok\\n");')
        self.line(indent, "return 0;")

    def st_Return(self, s, indent):
        if s.expr is None:
            self.line(indent, "return;")
        else:
            self.line(indent, "return %s;" % self.expr(s.expr))

    # Functions.

    def params(self, f):
        return ", ".join(declarator(p.type, p.name, p.spelling) for p in f.params) or "void"

    def prototype(self, f):
        self.line(0, "%s%s;" % ("static " if f.static else "", declarator_fn(f, self.params(f))))

    def function(self, f):
        self.line(0, "")
        if getattr(f, "old_style", False):
            self.line(0, "%s%s" % ("static " if f.static else "",
                                   declarator_fn(f, ", ".join(p.name for p in f.params))))
            for group in f.old_style:
                words = ("register " if group[0].register else "") + type_name(group[0].type, group[0].spelling)
                self.line(0, "%s %s;" % (words, ", ".join(p.name for p in group)))
        else:
            self.line(0, "%s%s" % ("static " if f.static else "", declarator_fn(f, self.params(f))))
        self.st_Block(N.Block(f.locals, f.body), 0)


def declarator_fn(f, params):
    ret = f.ret
    if ret.is_pointer:
        return "%s *%s(%s)" % (type_name(ret.target), f.name, params)
    return "%s %s(%s)" % (type_name(ret), f.name, params)


PRELUDE = r"""#ifdef __AVR__
#include <avr/io.h>
#include <avr/sleep.h>
#include <avr/interrupt.h>
#include <stdio.h>
static int uart_putchar(char c, FILE *s) { (void)s; while (!(UCSR0A & (1 << UDRE0))) ; UDR0 = c; return 0; }
static FILE uart_out = FDEV_SETUP_STREAM(uart_putchar, NULL, _FDEV_SETUP_WRITE);
int program(void);
int main(void) { int r; UCSR0B = (1 << TXEN0); stdout = &uart_out; r = program(); printf("exit %d\n", r); cli(); sleep_cpu(); return 0; }
#define main program
#define far
#else
#include <stdio.h>
#endif

static unsigned long chk_hash;
static unsigned int chk_count;

static void chk(unsigned int id, unsigned long v)
{
#ifdef TRACE
    printf("%u %lx\n", id, v);
#endif
    chk_hash = ((chk_hash << 5) | (chk_hash >> 27)) ^ v ^ id;
    chk_count++;
}
"""

PRELUDE_FLOAT = r"""
static void chkf(unsigned int id, double x)
{
    long hi = (long)(x / 1048576.0);
    chk(id, (unsigned long)hi);
    chk(id, (unsigned long)(long)((x - (double)hi * 1048576.0) * 16.0));
}
"""


PRELUDE_END = "/* end of the prelude */"


def to_c(program):
    em = Emitter()
    em.lines.append("/* Random program %s: every check hashes a value into a checksum that main" % program.seed)
    em.lines.append("   compares with the one computed for it on the host. */")
    em.lines += PRELUDE.split("\n")
    if program.features.floats:
        em.lines += PRELUDE_FLOAT.split("\n")
    em.line(0, PRELUDE_END)
    for st in program.structs:
        em.line(0, "struct %s {" % st.tag)
        for f in st.fields:
            if f.bits is not None:
                em.line(1, "%s %s : %d;" % ("signed int" if f.type.signed else "unsigned int", f.name, f.bits))
            else:
                em.line(1, "%s;" % declarator(f.type, f.name))
        em.line(0, "};")
    em.line(0, "")
    for f in program.functions:
        em.prototype(f)
    em.line(0, "")
    order = sorted(program.globals, key=lambda v: (v.type.is_pointer or v.type.is_funcptr))
    for var in order:
        em.decl(var, 0)
    for f in program.functions:
        em.function(f)
    em.line(0, "")
    em.line(0, "int main(void)")
    em.st_Block(N.Block(program.main.locals, program.main.body), 0)
    return "\n".join(em.lines) + "\n"
