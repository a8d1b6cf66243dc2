#!/usr/bin/env python3
"""Keeps the engine's floors: every file under engine/ (and waveform/data, the
waveform data floor beside it) may include only headers of
its own library and of the libraries it depends on (directly or through them), as
declared by the tarvex_floor() lines of engine/CMakeLists.txt; the declared
dependencies must form a graph without cycles. The front end's Qt-free floors
(frontend/base, frontend/install) are held to the same rule, their dependencies
read from the target_link_libraries() line of their own CMakeLists.txt; and no
file of any of these floors includes a Qt header.

    check_floors.py [ROOT]                 check the tree (exit 1 and list what is wrong)
    check_floors.py --self-test [ROOT]     check that a planted wrong-way include is caught
    check_floors.py --symbols BUILD [ROOT] check the built libraries: every symbol a
                                           library uses from another engine library is
                                           defined in one it depends on (no call upward
                                           through a declaration alone)

The front end's floors are checked with the tree (check_front_end_floors): the
engine, the models and frontend/ never include Qt; nothing below the platform
floor includes platform/ or the windows above it; platform/ never includes the
views and dialogs (shell/, app/ and the folders beside them); the batch program's
library (app/batch, its main aside) needs neither Qt nor the windows.
"""
import os
import re
import subprocess
import sys

FLOOR_LINE = re.compile(r'^\s*tarvex_floor\(\s*(\S+)\s+(\S+)(.*?)\)\s*$', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|waveform|frontend|platform|app)/[^"]+)"', re.M)
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*<((?:Q[A-Za-z0-9_]*|Qt[A-Za-z0-9]*/[^>]*|q[a-z0-9_]*\.h))>', re.M)
# Top-level folders that hold floors (a floor's folder is given relative to engine/).
FLOOR_ROOTS = ('engine', 'waveform')
# The front end's Qt-free floors: folder -> nothing; each folder's CMakeLists.txt
# makes one library with add_library() and names its floors in target_link_libraries().
FRONT_END_FLOORS = ('frontend/base', 'frontend/install', 'schematic/model', 'waveform/plot', 'documents/data')
# Where the build puts each library's archive, below the build folder ('engine' unless listed).
ARCHIVE_DIRS = {}


def read_floors(cmake_text):
    """Library name -> (source folder below engine/, [libraries it depends on])."""
    floors = {}
    # Join continuation lines of one call.
    for call in re.findall(r'tarvex_floor\((?:[^()]|\([^()]*\))*\)', cmake_text):
        m = FLOOR_LINE.match(' '.join(call.split()))
        if not m:
            continue
        name, folder, rest = m.group(1), m.group(2), m.group(3)
        deps = []
        words = rest.split()
        if 'DEPENDS' in words:
            for w in words[words.index('DEPENDS') + 1:]:
                if w == 'EXCLUDE':
                    break
                if w.startswith('tarvex_'):
                    deps.append(w)
        floors[name] = (folder, deps)
    return floors


def read_front_end_floor(cmake_text, folder):
    """(library name, (folder below engine/, [libraries it depends on])) of a front-end floor."""
    lib = re.search(r'add_library\(\s*(\S+)', cmake_text)
    if not lib:
        return None
    name = lib.group(1)
    deps = []
    for call in re.findall(r'target_link_libraries\(\s*' + re.escape(name) + r'\b([^)]*)\)', cmake_text):
        deps += [w for w in call.split() if w.startswith('tarvex_')]
    return name, ('../' + folder, deps)


def find_cycle(floors):
    state = {}
    def visit(n, path):
        if state.get(n) == 1:
            return path[path.index(n):] + [n]
        if state.get(n) == 2:
            return None
        state[n] = 1
        for d in floors.get(n, ('', []))[1]:
            c = visit(d, path + [n])
            if c:
                return c
        state[n] = 2
        return None
    for n in floors:
        c = visit(n, [])
        if c:
            return c
    return None


def reachable(floors):
    out = {}
    def walk(n):
        if n in out:
            return out[n]
        seen = {n}
        for d in floors.get(n, ('', []))[1]:
            seen |= walk(d)
        out[n] = seen
        return seen
    for n in floors:
        walk(n)
    return out


def library_of(path, floors):
    """The library whose folder holds `path` (engine/...), the longest folder first."""
    best = None
    for name, (folder, _) in floors.items():
        prefix = os.path.normpath('engine/' + folder).replace(os.sep, '/') + '/'
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
            best = (name, prefix)
    return best[0] if best else None


def check(files, floors):
    """files: path -> text. Returns a list of messages; empty when the floors hold."""
    problems = []
    cycle = find_cycle(floors)
    if cycle:
        problems.append('library dependencies form a cycle: ' + ' -> '.join(cycle))
        return problems
    allowed = reachable(floors)
    for path in sorted(files):
        own = library_of(path, floors)
        if own is None:
            continue
        for header in QT_INCLUDE.findall(files[path]):
            problems.append(f'{path} ({own}) includes <{header}>: Qt belongs to the platform floor and above')
        for target in INCLUDE.findall(files[path]):
            lib = library_of(target, floors)
            if lib is None:
                problems.append(f'{path}: includes {target}, which belongs to no library')
            elif lib not in allowed[own]:
                problems.append(f'{path} ({own}) includes {target} ({lib}), a library it does not depend on')
    return problems


# Folders whose code never sees Qt: the engine, the models and the front end's
# common services.
QT_FREE_ROOTS = ('engine/', 'waveform/data/', 'waveform/plot/', 'schematic/model/', 'symbol/model/',
                 'documents/data/', 'frontend/', 'app/batch/')
# The views and dialogs that sit on the platform floor.
VIEW_ROOTS = ('app/', 'shell/', 'schematic/editor/', 'waveform/viewer/', 'documents/windows/', 'dialogs/', 'symbol/editor/')
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z0-9_]*(?:/[^>"]*)?|Qt[A-Za-z]*/[^>"]*)[>"]', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
FRONT_END_ROOTS = ('engine', 'waveform', 'frontend', 'platform', 'shell', 'app', 'schematic', 'symbol', 'documents', 'dialogs')


def is_qt_free(path):
    return path.startswith(QT_FREE_ROOTS) and path != 'app/batch/main.cpp'


def check_front_end_floors(files):
    """files: path -> text of every source below FRONT_END_ROOTS. Returns the problems."""
    problems = []
    for path in sorted(files):
        text = files[path]
        if is_qt_free(path):
            for target in QT_INCLUDE.findall(text):
                problems.append(f'{path}: includes the Qt header {target}; this floor never needs Qt')
        below_platform = is_qt_free(path)
        for target in ANY_INCLUDE.findall(text):
            # documents/data sits below the views of documents/: a Qt-free target is never above.
            if below_platform and target.startswith(('platform/',) + VIEW_ROOTS) and not is_qt_free(target) and not (
                    path.startswith('app/batch/') and target.startswith('app/batch/')):
                problems.append(f'{path}: includes {target}, which sits above its floor')
            elif path.startswith('platform/') and target.startswith(VIEW_ROOTS):
                problems.append(f'{path}: includes {target}; platform sits below the views and dialogs')
    return problems


def read_sources(root, tops):
    """Repository path -> text of every .h and .cpp file below the given top folders."""
    files = {}
    for top in tops:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for n in names:
                if n.endswith(('.h', '.cpp')):
                    full = os.path.join(dirpath, n)
                    rel = os.path.relpath(full, root).replace(os.sep, '/')
                    with open(full, encoding='utf-8', errors='replace') as f:
                        files[rel] = f.read()
    return files


def load_front_end(root):
    return read_sources(root, FRONT_END_ROOTS)


def self_test_front_end(root):
    files = load_front_end(root)
    if check_front_end_floors(files):
        print('self-test: the front end itself does not pass; run the check first')
        return False
    base = next(p for p in sorted(files) if p.startswith('frontend/base/'))
    plat = next(p for p in sorted(files) if p.startswith('platform/') and p.endswith('.h'))
    shell = next(p for p in sorted(files) if p.startswith('shell/') and p.endswith('.h'))
    plants = [(base, '#include <QString>'), (base, f'#include "{plat}"'), (plat, f'#include "{shell}"'),
              ('app/batch/command_line.cpp', f'#include "{shell}"')]
    ok = True
    for path, line in plants:
        planted = dict(files)
        planted[path] = files[path] + f'\n{line}\n'
        caught = any(path in p for p in check_front_end_floors(planted))
        ok = ok and caught
        print(f'self-test: planted {line} in {path}: ' + ('caught' if caught else 'MISSED'))
    return ok


def load_tree(root):
    present = [f for f in FRONT_END_FLOORS if os.path.exists(os.path.join(root, f, 'CMakeLists.txt'))]
    files = read_sources(root, FLOOR_ROOTS + tuple(present))
    with open(os.path.join(root, 'engine', 'CMakeLists.txt'), encoding='utf-8') as f:
        floors = read_floors(f.read())
    for folder in present:
        with open(os.path.join(root, folder, 'CMakeLists.txt'), encoding='utf-8') as f:
            found = read_front_end_floor(f.read(), folder)
        if found:
            floors[found[0]] = found[1]
            ARCHIVE_DIRS[found[0]] = folder
    return files, floors


def self_test(root):
    files, floors = load_tree(root)
    if check(files, floors):
        print('self-test: the tree itself does not pass; run the check first')
        return 1
    core_file = next(p for p in sorted(files) if library_of(p, floors) == 'tarvex_core')
    upper = next(p for p in sorted(files) if p.endswith('.h') and library_of(p, floors) == 'tarvex_netlist')
    planted = dict(files)
    planted[core_file] = files[core_file] + f'\n#include "{upper}"\n'
    caught = check(planted, floors)
    cyclic = dict(floors)
    folder, deps = cyclic['tarvex_core']
    cyclic['tarvex_core'] = (folder, deps + ['tarvex_netlist'])
    caught_cycle = check(files, cyclic)
    ok = any(core_file in p and upper in p for p in caught) and any('cycle' in p for p in caught_cycle)
    print(f'self-test: planted include {core_file} -> {upper}: ' + ('caught' if caught else 'MISSED'))
    print('self-test: planted cycle tarvex_core -> tarvex_netlist: ' + ('caught' if caught_cycle else 'MISSED'))
    # The front end's floors: a Qt header and a header of a higher library in the lowest of them.
    base_file = next((p for p in sorted(files) if library_of(p, floors) == 'tarvex_frontend_base'), None)
    if base_file:
        qt = dict(files)
        qt[base_file] = files[base_file] + '\n#include <QString>\n'
        caught_qt = [p for p in check(qt, floors) if base_file in p and 'QString' in p]
        print(f'self-test: planted Qt include in {base_file}: ' + ('caught' if caught_qt else 'MISSED'))
        above = next((p for p in sorted(files) if p.endswith('.h') and library_of(p, floors) == 'tarvex_install'),
                     'platform/application.h')
        upward = dict(files)
        upward[base_file] = files[base_file] + f'\n#include "{above}"\n'
        caught_up = [p for p in check(upward, floors) if base_file in p and above in p]
        print(f'self-test: planted include {base_file} -> {above}: ' + ('caught' if caught_up else 'MISSED'))
        ok = ok and bool(caught_qt) and bool(caught_up)
    ok = self_test_front_end(root) and ok
    return 0 if ok else 1


def archive_symbols(path):
    """(defined, undefined) symbol names of a static library."""
    defined, undefined = set(), set()
    out = subprocess.run(['nm', '-P', '--no-sort', path], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(':'):
            continue
        name, kind = parts[0], parts[1]
        if kind in ('U',):
            undefined.add(name)
        elif kind not in ('w', 'v'):
            defined.add(name)
    return defined, undefined - defined


def check_symbols(build, floors):
    libs = {}
    for name in floors:
        path = os.path.join(build, ARCHIVE_DIRS.get(name, 'engine'), f'lib{name}.a')
        if not os.path.exists(path):
            return [f'{path}: not built']
        libs[name] = archive_symbols(path)
    owner = {}
    for name, (defined, _) in libs.items():
        for sym in defined:
            owner.setdefault(sym, set()).add(name)
    allowed = reachable(floors)
    problems = []
    for name, (_, undefined) in sorted(libs.items()):
        for sym in sorted(undefined):
            homes = owner.get(sym)
            if homes and not (homes & allowed[name]):
                problems.append(f'lib{name}.a uses {sym}, defined only in ' + ', '.join(sorted(homes)))
    return problems


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    if '--self-test' in argv:
        return self_test(root)
    if '--symbols' in argv:
        build = args[0]
        root = args[1] if len(args) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
        _, floors = load_tree(root)
        problems = check_symbols(build, floors)
        for p in problems:
            print(p)
        print(f'floor symbols: {len(floors)} libraries, {len(problems)} symbols used from a library above')
        return 1 if problems else 0
    files, floors = load_tree(root)
    problems = check(files, floors)
    front_end = load_front_end(root)
    problems += check_front_end_floors(front_end)
    for p in problems:
        print(p)
    print(f'floors: {len(floors)} libraries, {len(files)} files, {len(front_end)} front-end files, '
          f'{len(problems)} wrong-way includes')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
