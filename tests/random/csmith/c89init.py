"""Rewrites csmith's automatic pointer-array initializers that take addresses of
automatic variables (C99: non-constant aggregate initializers) into C89: the
declaration loses its initializer and the elements are assigned, in order,
after the block's last declaration. Skips an array that a later declaration of
the same block reads."""
import re

TYPE = r'(?:static\s+)?(?:(?:const|volatile)\s+)*(?:int8_t|uint8_t|int16_t|uint16_t|int32_t|uint32_t|int|long|struct\s+S\d+|union\s+U\d+)\b'
decl_re = re.compile(r'^\s*' + TYPE)
arr_re = re.compile(r'^(\s*)(' + TYPE + r'[\s\*]*(?:(?:const|volatile)\s*[\s\*]*)*?)\s*(l_\d+)((?:\[\d+\])+)\s*=\s*(\{.*\});\s*$')

def parse(s, i=0):
    # returns (value, next index); value is list or string
    assert s[i] == '{'
    i += 1; items = []; cur = ''; depth = 0
    while True:
        c = s[i]
        if c == '{' and cur.strip() == '':
            v, i = parse(s, i); items.append(v); cur = None; continue
        if c == ',' :
            if cur is not None and cur.strip(): items.append(cur.strip())
            cur = ''; i += 1; continue
        if c == '}':
            if cur is not None and cur.strip(): items.append(cur.strip())
            return items, i + 1
        if cur is None: cur = ''
        if c in '([': depth += 1
        if c in ')]': depth -= 1
        cur += c; i += 1

def flatten(v, dims, prefix):
    out = []
    for k, x in enumerate(v):
        if isinstance(x, list): out += flatten(x, dims[1:], prefix + '[%d]' % k)
        else: out.append((prefix + '[%d]' % k, x))
    return out

def rewrite(text):
    lines = text.split('\n')
    out = []
    i = 0
    # process per block: a block's declaration section = consecutive decl lines after a '{' line
    while i < len(lines):
        line = lines[i]; out.append(line); i += 1
        if line.strip() != '{' and not re.match(r'^\s*\{\s*(/\*.*\*/)?\s*$', line): continue
        # gather declaration lines
        j = i
        while j < len(lines) and decl_re.match(lines[j]) and '(' not in lines[j].split('=')[0]: j += 1
        decls = lines[i:j]
        newdecls = []; assigns = []
        for k, d in enumerate(decls):
            m = arr_re.match(d)
            if m and re.search(r'&\s*\(?\s*l_\d+', m.group(5)):
                ind, typ, name, dims, init = m.groups()
                later = ' '.join(decls[k+1:])
                if re.search(r'(?<!&)\b' + name + r'\b', later.replace('&' + name, '')):
                    newdecls.append(d); continue
                typ = re.sub(r'\bconst\s*$', '', typ.rstrip()).rstrip()
                try:
                    v, _ = parse(init)
                except Exception:
                    newdecls.append(d); continue
                newdecls.append('%s%s %s%s;' % (ind, typ, name, dims))
                for idx, e in flatten(v, dims, ''):
                    assigns.append('%s%s%s = %s;' % (ind, name, idx, e))
            else:
                newdecls.append(d)
        out += newdecls + assigns
        i = j
    return '\n'.join(out)
