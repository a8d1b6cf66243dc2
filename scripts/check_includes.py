#!/usr/bin/env python3
"""Finds files that use a name of the project without including a header that
declares it. The builds compile in unity batches, where a file that forgot an
include still compiles because an earlier file of its batch brought the header
in; such a file breaks the plain one-file-at-a-time build that CMake makes by
default. Compiling every file alone to find them costs more than the rest of the
sanitizer build; this reads the sources as text instead, in a few seconds.

    check_includes.py [ROOT]               check the tree (exit 1 and list what is wrong)
    check_includes.py --self-test [ROOT]   check that a removed include is caught

The index holds every name a project header declares at namespace scope
(classes, structs, enums and their unscoped enumerators, aliases, typedefs,
functions, variables, macros). A file passes when every such name it uses,
unqualified or qualified by `tarvex::`, is declared in the file itself or in a
header it includes directly or through other project headers. A forward
declaration counts as a declaration. Names that only follow `.`, `->` or
another qualifier's `::` are members, not checked; the standard library and Qt
are not indexed.
"""
import os
import re
import sys

from source_tree import read_sources

ROOTS = ('engine', 'waveform', 'frontend', 'schematic', 'documents', 'dialogs', 'platform', 'app', 'shell',
         'symbol', 'tests', 'bench', 'fuzz')
# Folders that hold test data or generated files rather than code of the project.
SKIP_DIRS = ('tests/xvfb/screenshots',)
ALIAS_FORMS = (re.compile(r'using\s+([A-Za-z_]\w*)\s*='),
               re.compile(r'using\s+(?:typename\s+)?[\w:]*::([A-Za-z_]\w*)\s*$'),
               re.compile(r'namespace\s+([A-Za-z_]\w*)\s*='))

IDENT = re.compile(r'[A-Za-z_]\w*')
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)', re.M)
# Names seen only in forward declarations (`class QWidget;`) belong to another library or are used
# through pointers; they are filled in while the sources are read.
FORWARD = set()
DEFINED_CLASSES = set()
RETURNS = {}
NAMESPACES = set()
KEYWORDS = frozenset('''
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class co_await co_return
co_yield concept const consteval constexpr constinit const_cast continue decltype default delete do double
dynamic_cast else enum explicit export extern false final float for friend goto if inline int long mutable
namespace new noexcept not nullptr operator or override private protected public register reinterpret_cast
requires return short signed sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
__asm__ __attribute__ __restrict __restrict__ __builtin_expect
'''.split())


# Comments, raw strings, string literals and character literals; a quote after a digit is a digit
# separator (1'000), not a character literal.
LITERALS = re.compile(r"""//[^\n]*|/\*.*?(?:\*/|\Z)|\bR"([^(\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"?"""
                      r"""|(?<![0-9A-Fa-f])'(?:\\.|[^'\\\n])*'?""", re.S)


def strip_code(text):
    """The text with comments, string and character literals blanked (line breaks kept)."""
    def blank(m):
        t = m.group(0)
        keep = '\n' * t.count('\n')
        return keep if t.startswith('/') else t[0] * 2 + keep if t[0] in '"\'' else '""' + keep
    return LITERALS.sub(blank, text)


def split_preprocessor(code):
    """(code without preprocessor lines, the preprocessor lines joined with their continuations)."""
    kept, directives = [], []
    lines = code.split('\n')
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.lstrip().startswith('#'):
            full = line
            while full.endswith('\\') and k + 1 < len(lines):
                k += 1
                full = full[:-1] + lines[k]
                kept.append('')
            directives.append(full)
            kept.append('')
        else:
            kept.append(line)
        k += 1
    return '\n'.join(kept), '\n'.join(directives)


MACRO_LINE = re.compile(r'\s*[A-Z][A-Z0-9_]*\s*\((?:[^()]|\([^()]*\))*\)\s*')
NAMESPACE_HEAD = re.compile(r'(\bnamespace\b[\w\s:]*|\bextern\s*""\s*)$')
BLOCK_TAIL = re.compile(r'\s*[\w*&\s,\[\]]*;')
SIGNIFICANT = re.compile(r'[{};\n]')


def namespace_statements(code):
    """The statements of namespace scope: (text before its brace block, whether a block followed,
    the block's text, what followed the block up to ';', the namespace it stands in: 'tarvex',
    'tarvex::detail', '' for the global one)."""
    stmts = []
    scopes = []  # the namespaces open here, innermost last ('' for a linkage block)
    start = 0  # where the statement being read began
    pos, n = 0, len(code)
    braces = re.compile(r'[{}]')
    while True:
        m = SIGNIFICANT.search(code, pos)
        if not m:
            break
        i, c = m.start(), m.group(0)
        pos = i + 1
        where = '::'.join(x for x in scopes if x)
        if c == '{':
            head = code[start:i]
            if NAMESPACE_HEAD.search(head):
                named = re.findall(r'\bnamespace\s+([A-Za-z_][\w:]*)', head)
                scopes.append(named[-1] if named else '')
                if named and where.startswith('tarvex') or named and named[-1].startswith('tarvex'):
                    NAMESPACES.update(named[-1].split('::'))
                start = pos
                continue
            # The whole block belongs to this statement; find its end.
            level, j = 1, i + 1
            while level:
                b = braces.search(code, j)
                if not b:
                    j = n
                    break
                level += 1 if b.group(0) == '{' else -1
                j = b.end()
            block = code[i + 1:j - 1]
            tail = ''
            t = BLOCK_TAIL.match(code, j)
            if t:
                tail = t.group(0)
                j = t.end()
            stmts.append((head, True, block, tail, where))
            start = pos = j
        elif c == '}':
            if scopes:
                scopes.pop()
            start = pos
        elif c == ';':
            stmts.append((code[start:i], False, '', '', where))
            start = pos
        elif MACRO_LINE.fullmatch(code, start, i):
            # A macro call standing alone on its line ends its statement without ';'.
            stmts.append((code[start:i], False, '', '', where))
            start = pos
    return stmts


def strip_brackets(text, opener, closer):
    out, level = [], 0
    for ch in text:
        if ch == opener:
            level += 1
        elif ch == closer:
            level = max(0, level - 1)
        elif level == 0:
            out.append(ch)
    return ''.join(out)


def declared_names(head, has_block, block, tail):
    """Names one namespace-scope statement declares."""
    names = set()
    s = re.sub(r'\[\[.*?\]\]', ' ', head)
    s = re.sub(r'__attribute__\s*\(\(.*?\)\)', ' ', s)
    s = re.sub(r'\balignas\s*\([^)]*\)', ' ', s)
    s = s.strip()
    # Template heads declare only parameters.
    while True:
        m = re.match(r'template\s*<', s)
        if not m:
            break
        level, j = 0, m.end() - 1
        while j < len(s):
            level += {'<': 1, '>': -1}.get(s[j], 0)
            j += 1
            if level == 0:
                break
        s = s[j:].strip()
    if not s or s.startswith(('static_assert', 'using namespace', 'friend')):
        return names
    if re.match(r'template\b', s) or re.match(r'extern\s+template\b', s):
        return names  # explicit instantiations declare nothing new
    m = re.match(r'(?:typedef\s+)?(?:class|struct|union)\s+(?:[A-Z_]+\s+)?([A-Za-z_]\w*)(\s*::)?', s)
    if m and m.group(2):
        return names  # a specialisation of another namespace's template
    if m and not re.match(r'(?:class|struct|union)\s+\w+\s*[\w:<>]*\s*[*&]?\s*\w+\s*\(', s):
        names.add(m.group(1))
        if has_block:
            DEFINED_CLASSES.add(m.group(1))
        if not has_block and not s.startswith('typedef') and re.fullmatch(r'(?:class|struct|union)\s+\w+\s*', s):
            FORWARD.add(m.group(1))
        if s.startswith('typedef'):
            last = IDENT.findall(tail)
            if last:
                names.add(last[-1])
        return names
    m = re.match(r'enum\s+(class\s+|struct\s+)?([A-Za-z_]\w*)?', s)
    if m:
        if m.group(2):
            names.add(m.group(2))
        if not m.group(1) and has_block:
            for item in strip_brackets(strip_brackets(block, '(', ')'), '{', '}').split(','):
                w = IDENT.match(item.strip())
                if w:
                    names.add(w.group(0))
        return names
    # Aliases: `using X = ...`, `using a::b::X`, `namespace X = ...`.
    for alias in ALIAS_FORMS:
        m = alias.match(s)
        if m:
            names.add(m.group(1))
            return names
    if s.startswith('typedef'):
        t = re.search(r'\(\s*\*\s*([A-Za-z_]\w*)\s*\)', s)
        if t:
            names.add(t.group(1))
        else:
            words = IDENT.findall(strip_brackets(s, '[', ']'))
            if words:
                names.add(words[-1])
        return names
    if re.match(r'[A-Z][A-Z0-9_]*\s*\(', s):
        # A macro that declares what it is given (TARVEX_DECLARE_CARD_READER(ParseDiodeCard)).
        args = s[s.index('(') + 1:s.rindex(')')] if ')' in s else ''
        # Plain words only: `solver_traits::Binary64T` names what a header declared.
        args = re.sub(r'[\w:]*::\w*', ' ', args)
        names |= {w for w in IDENT.findall(args) if w not in KEYWORDS and not w.isupper()}
        return names
    # A function or a variable: the name before the first '(' outside template arguments,
    # or before '=', '[', '{' or the end.
    plain = strip_brackets(s, '<', '>') if '(' not in s.split('<')[0] or '<' in s else s
    plain = re.sub(r'\boperator\b.*', '', plain)
    m = re.search(r'([A-Za-z_]\w*)\s*(?:\(|\[|=|$|\{)', plain)
    if m and m.group(1) not in KEYWORDS and not re.search(r'::\s*' + re.escape(m.group(1)) + r'\s*\(', plain):
        names.add(m.group(1))
        # The class a function returns (by value, pointer or reference): a caller that reaches a member
        # of the result needs that class whole.
        if plain[m.end() - 1:m.end()] == '(':
            words = [w for w in IDENT.findall(plain[:m.start()]) if w not in KEYWORDS and w not in ('std', 'tarvex')]
            if words:
                RETURNS[m.group(1)] = words[-1] if not words[-1].isupper() or len(words) == 1 else words[-1]
    return names


class Source:
    def __init__(self, path, text):
        self.path = path
        code = strip_code(text)
        body, directives = split_preprocessor(code)
        self.includes = INCLUDE.findall(text)
        self.macros = set(DEFINE.findall(directives))
        # Parts of names that a macro pastes together from its argument (Stem##model).
        self.pasted_suffixes = set(re.findall(r'\w##([A-Za-z_]\w*)', directives))
        self.pasted_prefixes = set(re.findall(r'([A-Za-z_]\w*)##\w', directives))
        self.body = body
        self.declared = set(self.macros)
        FORWARD.clear()
        DEFINED_CLASSES.clear()
        RETURNS.clear()
        NAMESPACES.clear()
        for stmt in namespace_statements(body):
            # What another library's namespace declares (namespace benchmark { class State; }) is not
            # the project's.
            if stmt[4] == '' or stmt[4].startswith('tarvex'):
                self.declared |= declared_names(*stmt[:4])
        self.returns = dict(RETURNS)
        self.namespaces = set(NAMESPACES) - {'tarvex', 'std'}
        # A name this file only declares forward (and does not also define), and the classes it defines.
        self.forward = set(FORWARD)
        self.classes = set(DEFINED_CLASSES)
        # Members, locals and the types nested in classes: what an unqualified name in an including file
        # may mean instead of a namespace-scope name of the same spelling.
        self.members = (local_declarations(body) | local_types(body)) - self.declared
        self.local_names = self.declared | self.members | local_types(body)

    def used_names(self):
        """name -> position of its first use, unqualified or through tarvex::."""
        seen = {}
        self.qualified = {}
        body = self.body
        for m in IDENT.finditer(body):
            name = m.group(0)
            if name in seen or name in KEYWORDS:
                continue
            before = body[max(0, m.start() - 40):m.start()].rstrip()
            if before.endswith(('.', '->')):
                continue
            if before.endswith('::'):
                q = re.search(r'([A-Za-z_]\w*)?\s*::$', before)
                if q and q.group(1) not in (None, 'tarvex'):
                    # A member of another namespace or class; checked when the qualifier is a namespace
                    # of the project (solver_traits::Binary64T).
                    self.qualified.setdefault(q.group(1), {}).setdefault(name, m.start())
                    continue
            seen[name] = m.start()
        return seen

    def line_of(self, position):
        return self.body.count('\n', 0, position) + 1


TEMPLATE_ARGS = r'(?:\s*<(?:[^<>;{}]|<(?:[^<>;{}]|<[^<>;{}]*>)*>)*>)?'


SCOPE_MARKS = re.compile(r'[(){};]')


def closing_brace(body, k):
    """The position after the brace that closes the one at body[k]."""
    level = 0
    for m in re.compile(r'[{}]').finditer(body, k):
        level += 1 if m.group(0) == '{' else -1
        if level == 0:
            return m.end()
    return len(body)


def var_scope(body, pos):
    """The text in which a variable or parameter whose name ends at `pos` is seen: the rest of its
    block, or for a parameter the function's body (nothing more when the function has none)."""
    paren = brace = 0
    for m in SCOPE_MARKS.finditer(body, pos):
        c = m.group(0)
        if c == '(':
            paren += 1
        elif c == ')':
            paren -= 1
            if paren < 0:
                # After the parameter list: qualifiers, a trailing return type or initialisers, then
                # the body or the end of the declaration.
                k = m.end() + re.match(r'[^;{}]*', body[m.end():]).end()
                if k < len(body) and body[k] == '{':
                    return body[pos:closing_brace(body, k)]
                return body[pos:k]
        elif c == '{':
            brace += 1
        elif c == '}':
            brace -= 1
            if brace < 0:
                return body[pos:m.start()]
    return body[pos:]


def needs_definition(body, name, returning=(), dependent=frozenset()):
    """True when the file uses the class `name` in a way that needs its definition, not a forward
    declaration: a member reached through a variable of that type, a name qualified by it, its size,
    a new object of it, or a cast of a pointer or reference to it; `returning` names the functions
    that return the class, whose results reached through `.` or `->` need it too. A use whose type
    names one of the template parameters in `dependent` waits for an instantiation and is passed over
    (a header's templates)."""
    n = re.escape(name) + r'(?!\w)'
    member = r'\s*(?:->|\.(?=\s*[A-Za-z_~]))'

    def depends(args):
        return bool(dependent) and bool(set(IDENT.findall(args)) & dependent)

    for m in re.finditer(r'\b' + n + '(' + TEMPLATE_ARGS + r')\s*::\s*[A-Za-z_~]', body):
        if not depends(m.group(1)):
            return True
    if re.search(r'\b(?:sizeof|alignof)\s*\(\s*' + n + r'\b|\bnew\s+' + n + r'\b', body):
        return True
    for m in re.finditer(r'\b(?:static|dynamic)_cast\s*<\s*(?:const\s+)?' + n + '(' + TEMPLATE_ARGS + r')\s*(?:const\s*)?[*&]',
                         body):
        if not depends(m.group(1)):
            return True
    for m in re.finditer(r'\b' + n + '(' + TEMPLATE_ARGS + r')\s*(?:const\s*)?([*&]*)\s*(?:const\s+)?([A-Za-z_]\w*)\s*([,;=){(\[])',
                         body):
        args, sort, var, after = m.group(1), m.group(2), m.group(3), m.group(4)
        if var in KEYWORDS or depends(args):
            continue
        if not sort and after in ';={' and not re.search(r'\b(?:extern|friend|typedef)\b[^;{}]*$', body[:m.start()]):
            return True  # an object of the class itself
        if re.search(r'\b' + re.escape(var) + member, var_scope(body, m.end(3))):
            return True
    for f in returning:
        f = re.escape(f)
        if re.search(r'\b' + f + TEMPLATE_ARGS + r'\s*\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)' + member, body):
            return True
        for v in re.finditer(r'\bauto\s*[*&]*\s*([A-Za-z_]\w*)\s*=\s*' + f + r'\b', body):
            if re.search(r'\b' + re.escape(v.group(1)) + member, var_scope(body, v.end(1))):
                return True
    return False


def template_parameters(body):
    names = set()
    for m in re.finditer(r'\btemplate\s*<([^<>]*(?:<[^<>]*>[^<>]*)*)>', body):
        names |= set(re.findall(r'(?:class|typename|\w)\s*\.{0,3}\s*([A-Za-z_]\w*)\s*(?:=[^,]*)?(?:,|$)', m.group(1)))
    return names


def local_types(body):
    """Types a file declares or names with a class key anywhere, also inside functions and classes."""
    return set(re.findall(r'(?:\b(?:class|struct|union|enum(?:\s+class)?)\s+|\busing\s+)([A-Za-z_]\w*)', body))


DECLARATOR = re.compile(r'\b([A-Za-z_]\w*)(?:<(?:[^<>;{}()]|<[^<>;{}()]*>)*>)?[*&]*\s+([A-Za-z_]\w*)\s*(?=[=;,)\[{:]|\()')


def local_declarations(body):
    """Names a file declares inside functions and classes: parameters, locals, members."""
    names = set()
    # A type (possibly qualified, templated, with pointers or references) followed by a name and a
    # declarator end: `Foo name =`, `const Bar& name)`, `auto [a, b]`.
    # The code keeps `*` and `&` on the type and spaces around binary operators, so `a && b(` and
    # `x * y` are no declarations.
    for m in DECLARATOR.finditer(body):
        if m.group(1) in ('class', 'struct', 'union', 'enum', 'typename', 'namespace', 'return', 'new', 'case',
                          'goto', 'throw', 'delete', 'else', 'do', 'co_return', 'co_yield', 'co_await'):
            continue
        names.add(m.group(2))
    for m in re.finditer(r'\[\s*([A-Za-z_]\w*(?:\s*,\s*[A-Za-z_]\w*)*)\s*\]\s*=', body):
        names |= set(IDENT.findall(m.group(1)))
    # Function-pointer members and variables: `void (*name)(...)`.
    names |= set(re.findall(r'\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\(', body))
    names |= template_parameters(body)
    # The enumerators of a scoped enum are its own.
    for m in re.finditer(r'\benum\s+(?:class|struct)\s+\w+[^{;]*\{([^}]*)\}', body):
        for item in m.group(1).split(','):
            w = IDENT.match(item.strip())
            if w:
                names.add(w.group(0))
    return names


def read_tree(root):
    return read_sources(root, ROOTS, SKIP_DIRS)


def resolve(include, includer, files):
    """The repository path of a quoted include, or None for a header outside the project."""
    for cand in (include, os.path.normpath(os.path.join(os.path.dirname(includer), include)).replace(os.sep, '/'),
                 'tests/' + include):
        if cand in files:
            return cand
    # A folder of its own on the include path (bench/support): the one project file of that name.
    found = [p for p in files if p.endswith('/' + include)]
    return found[0] if len(found) == 1 else None


def check(files, sources=None, only=None):
    """The problems of the files named in `only` (all by default). `sources` may hold the parsed
    files already (a Source of every path of `files`)."""
    if sources is None:
        sources = {p: Source(p, t) for p, t in files.items()}
    index, defined, definitions = {}, set(), {}
    for p, s in sources.items():
        if p.endswith('.h'):
            for name in s.declared:
                index.setdefault(name, set()).add(p)
            for name in s.classes:
                definitions.setdefault(name, set()).add(p)
        defined |= s.declared - s.forward
    for name in list(index):
        if name not in defined:
            del index[name]
    direct = {p: [r for r in (resolve(i, p, files) for i in s.includes) if r] for p, s in sources.items()}
    closures = {}

    def closure(p):
        if p in closures:
            return closures[p]
        seen, stack = {p}, [p]
        while stack:
            q = stack.pop()
            for r in direct.get(q, ()):
                if r not in seen:
                    seen.add(r)
                    stack.append(r)
        closures[p] = seen
        return seen

    returns = {}
    for p, s in sources.items():
        if p.endswith('.h'):
            for f, cls in s.returns.items():
                returns.setdefault(f, set()).add(cls)
    namespaces = set().union(*(s.namespaces for p, s in sources.items() if p.endswith('.h')))
    # Headers of the tests and benchmarks are not visible to the code they test.
    support_roots = ('tests/', 'bench/', 'fuzz/')

    def visible(p, homes):
        return homes if p.startswith(support_roots) else {h for h in homes if not h.startswith(support_roots)}

    problems = []
    for p in sorted(only if only is not None else sources):
        s = sources[p]
        reach = closure(p)
        # A member or local of an included header may be what an unqualified name means.
        nearby = s.local_names | set().union(*(sources[q].members for q in reach))
        suffixes = set().union(*(sources[q].pasted_suffixes for q in reach))
        prefixes = set().union(*(sources[q].pasted_prefixes for q in reach))
        classes_in_reach = set().union(*(sources[q].classes for q in reach))
        used = s.used_names()
        for ns, members in s.qualified.items():
            if ns in namespaces:
                for name, position in members.items():
                    used.setdefault(name, position)

        def whole(name):
            """The headers that define class `name` when this file needs it whole and reaches none."""
            full = visible(p, definitions.get(name, set()))
            if not full or name in classes_in_reach:
                return None
            calls = [f for f in used if name in returns.get(f, ())]
            dependent = frozenset(template_parameters(s.body)) if p.endswith('.h') else frozenset()
            return full if needs_definition(s.body, name, calls, dependent) else None

        for name, position in sorted(used.items(), key=lambda x: x[1]):
            homes = visible(p, index.get(name, set()))
            if not homes:
                continue
            if not homes & reach:
                if name in nearby:
                    continue
                # A name a macro of an included header pastes together (Stem##instance) is declared
                # there; the check of a class used whole still applies.
                pasted = any(name.endswith(x) and name != x for x in suffixes) or any(
                    name.startswith(x) and name != x for x in prefixes)
                if not pasted:
                    where = ', '.join(sorted(homes)[:3]) + (' ...' if len(homes) > 3 else '')
                    problems.append(f'{p}:{s.line_of(position)}: uses {name}, declared in {where}, which it does '
                                    'not include')
                    continue
            # Declared where the file can see it; a class may still be needed whole, by name or as
            # what a function it calls returns.
            for cls in [name] + sorted(returns.get(name, ())):
                if cls != name and cls in used:
                    continue  # checked under its own name
                full = whole(cls)
                if full:
                    where = ', '.join(sorted(full)[:3]) + (' ...' if len(full) > 3 else '')
                    problems.append(f'{p}:{s.line_of(position)}: uses {cls} whole, defined in {where}, which it '
                                    'does not include')
    return problems


def self_test(root):
    files = read_tree(root)
    sources = {p: Source(p, t) for p, t in files.items()}
    if check(files, sources):
        print('self-test: the tree itself does not pass; run the check first')
        return 1
    # Files planted beside the tree: each names what it uses and what it includes, and whether the
    # check must object.
    error = 'engine/core/tarvex_error.h'
    plants = [
        ('a function whose header is not included', '', 'void F() { RaiseTarvexError(L"x"); }\n', True),
        ('the same with its header', f'#include "{error}"\n', 'void F() { RaiseTarvexError(L"x"); }\n', False),
        ('a class reached through a forward declaration only', '#include "engine/circuit/solver_state_fwd.h"\n',
         'template <class T> int F(CKTcircuit<T>* ckt) { return ckt->CKTmode; }\n', True),
        ('the same with the class', '#include "engine/circuit/circuit.h"\n',
         'template <class T> int F(CKTcircuit<T>* ckt) { return ckt->CKTmode; }\n', False),
        ('a pointer passed on through a forward declaration', '#include "engine/circuit/solver_state_fwd.h"\n',
         'template <class T> CKTcircuit<T>* F(CKTcircuit<T>* ckt) { return ckt; }\n', False),
        ('a member of what a function returns, its class declared forward only',
         '#include "engine/devices/registry/circuit_store.h"\n',
         'template <class T> void* F(CKTcircuit<T>* ckt) { return CircuitDevices(ckt).ModelVector(0); }\n', True),
        ('the same with the class', '#include "engine/devices/registry/circuit_store.h"\n'
         '#include "engine/devices/registry/device_table.h"\n',
         'template <class T> void* F(CKTcircuit<T>* ckt) { return CircuitDevices(ckt).ModelVector(0); }\n', False),
    ]
    ok = True
    for what, includes, body, expected in plants:
        path = 'engine/core/planted_for_self_test.cpp'
        planted = dict(files)
        planted[path] = includes + '\nnamespace tarvex {\n' + body + '} // namespace tarvex\n'
        planted_sources = dict(sources)
        planted_sources[path] = Source(path, planted[path])
        caught = bool(check(planted, planted_sources, [path]))
        ok = ok and caught == expected
        verdict = ('caught' if caught else 'passed') + ('' if caught == expected else ' (WRONG)')
        print(f'self-test: {what}: {verdict}')
    return 0 if ok else 1


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    if '--self-test' in argv:
        return self_test(root)
    files = read_tree(root)
    problems = check(files)
    for p in problems:
        print(p)
    print(f'includes: {len(files)} files, {len(problems)} names used without their header')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
