#!/usr/bin/env python3
"""Keeps the floors: every file under engine/ (and waveform/data, the waveform
data floor beside it) may include only headers of its own library and of the
libraries it depends on (directly or through them), as declared by the
tarvex_floor() lines of engine/CMakeLists.txt; the declared dependencies must
form a graph without cycles. Every front-end library is held to the same rule,
its dependencies read from the target_link_libraries() lines of its folder's
CMakeLists.txt (the folder's first add_library() owns the folder's files; a
target that names its sources, such as the GUI module or the program's main,
owns those): the Qt-free floors (frontend/, the models, app/batch) and the
windowed ones (platform, shell, dialogs, the windows, app/gui). Only a library
that links Qt, directly or through its floors, includes a Qt header.

    check_floors.py [ROOT]                 check the tree (exit 1 and list what is wrong)
    check_floors.py --self-test [ROOT]     check that planted wrong-way includes and a cycle are caught
    check_floors.py --symbols BUILD [ROOT] check the built libraries: every symbol a
                                           library uses from another of our libraries is
                                           defined in one it depends on (no call upward
                                           through a declaration alone); the windowed
                                           libraries when the build has them

The front end's floor order is checked with the tree as well, by folder
(check_front_end_floors) and by the declared dependencies (check_floor_order):
the engine, the models and frontend/ never include Qt, nor anything of the
platform floor or above; above them the windowed floors, lowest first:
platform < shell < dialogs < each window folder < app. A file includes nothing of
a floor above its own; a window (schematic/editor, waveform/viewer,
documents/windows, symbol/editor) includes no other window (it reaches one
through the shell's document registry) and nothing of app/; the batch program's
library (app/batch, its main aside) needs neither Qt nor the windows.

The device folders keep the scaffold rule (check_device_scaffold): a file of a
device family (engine/devices/<family>/, the registry and the scaffold aside)
includes nothing of another family, since what families share lives in the
scaffold, and writes no worker loop of its own: no worker's share of the
pairs (WorkerPairRange), no instance begun in the deferred-stamp list
(BeginInstance) and no stamp list made or derived from (DeferredStamps); the
scaffold's frames do that for every device.
"""
import os
import re
import subprocess
import sys

from source_tree import read_sources

FLOOR_LINE = re.compile(r'^\s*tarvex_floor\(\s*(\S+)\s+(\S+)(.*?)\)\s*$', re.S)
# Top-level folders whose files belong to our libraries.
FRONT_END_ROOTS = ('engine', 'waveform', 'frontend', 'platform', 'shell', 'app', 'schematic', 'symbol',
                   'documents', 'dialogs')
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:' + '|'.join(FRONT_END_ROOTS) + r')/[^"]+)"', re.M)
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z0-9_]*(?:/[^>"]*)?|Qt[A-Za-z]*/[^>"]*)[>"]', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Top-level folders that hold engine floors (a floor's folder is given relative to engine/).
FLOOR_ROOTS = ('engine', 'waveform')
# The front end's folders, each with a CMakeLists.txt of its own: the Qt-free
# floors, then the windowed ones. Folders not there yet are passed over.
FRONT_END_FLOORS = ('frontend/base', 'frontend/install', 'schematic/model', 'symbol/model', 'waveform/plot',
                    'documents/data', 'app/batch', 'platform', 'shell', 'dialogs', 'waveform/viewer',
                    'schematic/editor', 'symbol/editor', 'documents/windows', 'app/gui')
# The windows: each is a floor of its own on one level, and none sees another.
WINDOW_FOLDERS = ('schematic/editor', 'waveform/viewer', 'documents/windows', 'symbol/editor')
# The windowed floors, lowest first; app/ (the program and the application) is one floor.
FLOOR_LEVELS = (('platform',), ('shell',), ('dialogs',), WINDOW_FOLDERS, ('app',))
FLOOR_ORDER_TEXT = 'platform < shell < dialogs < each window < app'
# Folders whose code never sees Qt: the engine, the models and the front end's
# common services, and the batch program.
QT_FREE_ROOTS = ('engine/', 'waveform/data/', 'waveform/plot/', 'schematic/model/', 'symbol/model/',
                 'documents/data/', 'frontend/', 'app/batch/')


class Floors:
    """The libraries and programs as CMake declares them.

    deps:     name -> [our libraries it links]
    folders:  name -> the folder whose files it owns (None: only the files of `files`)
    files:    repository path -> the target that names it as a source
    kinds:    name -> 'STATIC', 'INTERFACE', 'MODULE', 'EXECUTABLE'
    qt:       the targets that link a Qt library themselves
    archives: name -> the folder of its archive below the build folder
    """

    def __init__(self):
        self.deps, self.folders, self.files, self.kinds = {}, {}, {}, {}
        self.qt, self.archives = set(), {}

    def add(self, name, folder, deps, kind='STATIC', archive='engine'):
        self.deps[name] = list(deps)
        self.folders[name] = folder
        self.kinds[name] = kind
        if kind == 'STATIC':
            self.archives[name] = archive

    def copy(self):
        other = Floors()
        other.deps = {n: list(d) for n, d in self.deps.items()}
        other.folders, other.files, other.kinds = dict(self.folders), dict(self.files), dict(self.kinds)
        other.qt, other.archives = set(self.qt), dict(self.archives)
        return other


def read_floors(cmake_text, floors):
    """The tarvex_floor() lines of engine/CMakeLists.txt and its INTERFACE libraries."""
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
        floors.add(name, os.path.normpath('engine/' + folder).replace(os.sep, '/'), deps)
    for name in re.findall(r'add_library\(\s*(\S+)\s+INTERFACE\s*\)', cmake_text):
        floors.add(name, None, link_libraries(cmake_text, name)[0], 'INTERFACE')


def link_libraries(cmake_text, name):
    """([our libraries], links Qt) of the target_link_libraries() calls of `name`."""
    deps, qt = [], False
    for call in re.findall(r'target_link_libraries\(\s*' + re.escape(name) + r'(\s[^)]*)\)', cmake_text):
        words = call.split()
        deps += [w for w in words if w.startswith('tarvex_')]
        qt = qt or any(w.startswith('Qt6::') for w in words)
    return deps, qt


def read_front_end_floor(cmake_text, folder, floors):
    """The targets of a front-end folder's CMakeLists.txt: its first add_library()
    owns the folder; a later add_library() or an add_executable() owns the
    sources and headers it names."""
    owner = None
    for kind_call, name, rest in re.findall(r'add_(library|executable)\(\s*(\S+)([^)]*)\)', cmake_text):
        words = rest.split()
        kind = 'STATIC' if not words or not words[0].isupper() else words[0]
        if kind_call == 'executable':
            kind = 'EXECUTABLE'
        deps, qt = link_libraries(cmake_text, name)
        sources = [w for w in words if w.endswith(('.cpp', '.h'))]
        if owner is None and kind == 'STATIC':
            owner = name
            floors.add(name, folder, deps, kind, folder)
        else:
            floors.add(name, None, deps, kind, folder)
            for source in sources:
                floors.files[f'{folder}/{source}'] = name
        if qt:
            floors.qt.add(name)


def find_cycle(deps):
    state = {}
    def visit(n, path):
        if state.get(n) == 1:
            return path[path.index(n):] + [n]
        if state.get(n) == 2:
            return None
        state[n] = 1
        for d in deps.get(n, []):
            c = visit(d, path + [n])
            if c:
                return c
        state[n] = 2
        return None
    for n in deps:
        c = visit(n, [])
        if c:
            return c
    return None


def reachable(deps):
    out = {}
    def walk(n):
        if n in out:
            return out[n]
        seen = {n}
        out[n] = seen
        for d in deps.get(n, []):
            seen |= walk(d)
        return seen
    for n in deps:
        walk(n)
    return out


def library_of(path, floors):
    """The target that owns `path`: the one naming it as a source, else the one
    whose folder holds it, the longest folder first."""
    if path in floors.files:
        return floors.files[path]
    best = None
    for name, folder in floors.folders.items():
        if folder is None:
            continue
        prefix = folder + '/'
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
            best = (name, prefix)
    return best[0] if best else None


def level_of(folder_or_path):
    """(level, floor) of a front-end folder or file: 0 and None below the platform
    floor, else its place in FLOOR_LEVELS and the floor's folder."""
    for level, roots in enumerate(FLOOR_LEVELS, start=1):
        for root in roots:
            if folder_or_path == root or folder_or_path.startswith(root + '/'):
                return level, root
    return 0, None


def wrong_way(own, target):
    """Why a front-end file or library `own` may not see `target`; None when it may."""
    level, floor = level_of(own)
    target_level, target_floor = level_of(target)
    if target_level < level or target_floor == floor or not target_level:
        return None
    if target_level == level and floor in WINDOW_FOLDERS:
        return "a window reaches another window only through the shell's document registry"
    return f'it sits above its floor ({FLOOR_ORDER_TEXT})'


def check(files, floors):
    """files: path -> text. The declared-dependency rules; empty when they hold."""
    problems = []
    cycle = find_cycle(floors.deps)
    if cycle:
        problems.append('library dependencies form a cycle: ' + ' -> '.join(cycle))
        return problems
    allowed = reachable(floors.deps)
    for path in sorted(files):
        own = library_of(path, floors)
        if own is None:
            continue
        if not (allowed[own] & floors.qt):
            for header in QT_INCLUDE.findall(files[path]):
                problems.append(f'{path} ({own}) includes <{header}>: Qt belongs to the platform floor and above')
        for target in INCLUDE.findall(files[path]):
            lib = library_of(target, floors)
            if lib is None:
                problems.append(f'{path}: includes {target}, which belongs to no library')
            elif lib not in allowed[own]:
                problems.append(f'{path} ({own}) includes {target} ({lib}), a library it does not depend on')
    return problems + check_floor_order(floors)


def check_floor_order(floors):
    """The declared dependencies follow the floor order, and a Qt-free floor
    reaches no library that links Qt."""
    problems = []
    allowed = reachable(floors.deps)
    for name in sorted(floors.deps):
        # What the target compiles: its folder, or the files it names.
        paths = [floors.folders[name] + '/'] if floors.folders[name] else \
            [p for p, n in floors.files.items() if n == name]
        if not paths:
            continue
        for dep in floors.deps[name]:
            dep_folder = floors.folders.get(dep)
            why = dep_folder and wrong_way(paths[0], dep_folder)
            if why:
                problems.append(f'{name} ({paths[0]}) depends on {dep} ({dep_folder}): {why}')
        qt = sorted(allowed[name] & floors.qt)
        if qt and all(is_qt_free(p) for p in paths):
            problems.append(f'{name} ({paths[0]}) links Qt through {qt[0]}; this floor never needs Qt')
    return problems


def is_qt_free(path):
    return path.startswith(QT_FREE_ROOTS) and path != 'app/batch/main.cpp'


def check_front_end_floors(files):
    """files: path -> text of every source below FRONT_END_ROOTS. The floor order
    by folder, whatever CMake declares; returns the problems."""
    problems = []
    for path in sorted(files):
        text = files[path]
        if is_qt_free(path):
            for target in QT_INCLUDE.findall(text):
                problems.append(f'{path}: includes the Qt header {target}; this floor never needs Qt')
        for target in ANY_INCLUDE.findall(text):
            if not target.startswith(tuple(r + '/' for r in FRONT_END_ROOTS)):
                continue
            if is_qt_free(path):
                # A Qt-free floor sees only Qt-free files (documents/data sits
                # below the windows of documents/; app/batch is the program's own).
                if level_of(target)[0] and not is_qt_free(target):
                    problems.append(f'{path}: includes {target}, which sits above its floor')
            elif why := wrong_way(path, target):
                problems.append(f'{path}: includes {target}; {why}')
    return problems


# engine/devices/ folders that are not device families: the floors below them.
DEVICE_FLOORS = ('registry', 'scaffold')
DEVICE_INCLUDE = re.compile(r'^\s*#\s*include\s+"engine/devices/([^/"]+)/[^"]*"', re.M)
# What a worker loop of a device's own writes: the worker's share of the pairs,
# the beginning of an instance in the deferred-stamp list, a stamp list made
# (a variable of the list's type) or derived from.
WORKER_LOOP = (
    (re.compile(r'\bWorkerPairRange\b'), "takes the worker's share of the pairs itself (WorkerPairRange)"),
    (re.compile(r'\bBeginInstance\b'), 'begins instances in the deferred-stamp list itself (BeginInstance)'),
    (re.compile(r'\bDeferredStamps\s*<[^<>;()]*>\s+\w+\s*[({]'), 'makes a deferred-stamp list of its own'),
    (re.compile(r'\b(?:class|struct)\s+\w+\s*(?:final\s*)?:[^;{]*\bDeferredStamps\s*<'),
     'derives a deferred-stamp list of its own'),
)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)


def device_family(path):
    """The device family of a repository path below engine/devices/, or None."""
    parts = path.split('/')
    if len(parts) < 4 or parts[0] != 'engine' or parts[1] != 'devices' or parts[2] in DEVICE_FLOORS:
        return None
    return parts[2]


def check_device_scaffold(files):
    """files: path -> text. The scaffold rule of the device folders; the problems."""
    problems = []
    for path in sorted(files):
        family = device_family(path)
        if family is None:
            continue
        text = files[path]
        for other in DEVICE_INCLUDE.findall(text):
            if other != family and other not in DEVICE_FLOORS:
                problems.append(f'{path} (device family {family}) includes the device family {other}: '
                                'what families share belongs in the scaffold')
        code = COMMENT.sub(' ', text)
        for pattern, what in WORKER_LOOP:
            if pattern.search(code):
                problems.append(f'{path} (device family {family}) {what}: its loads take the scaffold\'s frames '
                                '(engine/devices/scaffold/device_load.h)')
    return problems


def self_test_device_scaffold(files):
    """Wrong-way includes and worker loops planted in a device file: each is caught,
    and neither such a line in a scaffold file nor their names in a comment is."""
    if check_device_scaffold(files):
        print('self-test: the device folders themselves do not pass; run the check first')
        return False
    families = sorted({device_family(p) for p in files if device_family(p)})
    device = first(files, f'engine/devices/{families[0]}/', '.cpp')
    other = first(files, f'engine/devices/{families[1]}/', '.h')
    scaffold = first(files, 'engine/devices/scaffold/', '.h')
    plants = [
        (f'#include "{other}"', 'includes the device family'),
        ('const auto [first, last] = WorkerPairRange(*worker, pairs->size());', 'WorkerPairRange'),
        ('stamps.BeginInstance(4);', 'BeginInstance'),
        ('DeferredStamps<T> stamps(*worker, *circuit->owner, 4);', 'makes a deferred-stamp list'),
        ('template <class T> class OwnStamps : public DeferredStamps<T> {};', 'derives a deferred-stamp list'),
    ]
    ok = True
    for line, expect in plants:
        planted = dict(files)
        planted[device] = files[device] + f'\n{line}\n'
        caught = any(device in p and expect in p for p in check_device_scaffold(planted))
        print(f'self-test: planted {line} in {device}: ' + ('caught' if caught else 'MISSED'))
        ok = ok and caught
    # The frames themselves, and a mention in a comment, are no loop of a device's own.
    for path, line in ((scaffold, 'stamps.BeginInstance(4);'), (device, '// WorkerPairRange, BeginInstance')):
        planted = dict(files)
        planted[path] = files[path] + f'\n{line}\n'
        passed = not check_device_scaffold(planted)
        print(f'self-test: planted {line} in {path}: ' + ('passed' if passed else 'WRONGLY CAUGHT'))
        ok = ok and passed
    return ok


def load_front_end(root):
    return read_sources(root, FRONT_END_ROOTS)


def load_tree(root):
    present = [f for f in FRONT_END_FLOORS if os.path.exists(os.path.join(root, f, 'CMakeLists.txt'))]
    files = read_sources(root, FLOOR_ROOTS + tuple(present))
    floors = Floors()
    with open(os.path.join(root, 'engine', 'CMakeLists.txt'), encoding='utf-8') as f:
        read_floors(f.read(), floors)
    for folder in present:
        with open(os.path.join(root, folder, 'CMakeLists.txt'), encoding='utf-8') as f:
            read_front_end_floor(f.read(), folder, floors)
    return files, floors


def first(files, prefix, suffix):
    return next(p for p in sorted(files) if p.startswith(prefix) and p.endswith(suffix))


def self_test_front_end(root):
    """Wrong-way includes planted in the front end's files: each must be caught by
    the folder check, and the windowed ones by the declared-dependency check too."""
    files = load_front_end(root)
    tree, floors = load_tree(root)
    if check_front_end_floors(files) or check(tree, floors):
        print('self-test: the front end itself does not pass; run the check first')
        return False
    base = first(files, 'frontend/base/', '.cpp')
    plat = first(files, 'platform/', '.h')
    shell = first(files, 'shell/', '.h')
    app = first(files, 'app/gui/', '.h')
    schematic = first(files, 'schematic/editor/', '.cpp')
    netlist = first(files, 'documents/windows/', '.cpp')
    waveform = first(files, 'waveform/viewer/', '.h')
    editor = first(files, 'schematic/editor/', '.h')
    plants = [
        (base, '#include <QString>', False), (base, f'#include "{plat}"', False),
        ('app/batch/command_line.cpp', f'#include "{shell}"', False),
        (schematic, f'#include "{app}"', True),       # a window including app/
        (netlist, f'#include "{waveform}"', True),     # a window including another window
        (first(files, 'shell/', '.cpp'), f'#include "{editor}"', True),  # the shell including a window
        (plat, f'#include "{shell}"', True),           # platform including the shell
        (first(files, 'dialogs/', '.cpp'), f'#include "{editor}"', True),  # a dialog including a window
    ]
    ok = True
    for path, line, declared in plants:
        planted = dict(files)
        planted[path] = files[path] + f'\n{line}\n'
        caught = any(path in p for p in check_front_end_floors(planted))
        if declared:
            planted_tree = dict(tree)
            planted_tree[path] = planted[path]
            caught = caught and any(path in p for p in check(planted_tree, floors))
        ok = ok and caught
        print(f'self-test: planted {line} in {path}: ' + ('caught' if caught else 'MISSED'))
    # Wrong-way declarations: a cycle through the platform, a window that
    # declares another window, a model that declares the platform (no cycle).
    for name, dep, expect in (('tarvex_platform', 'tarvex_shell', 'cycle'),
                              ('tarvex_schematic_editor', 'tarvex_waveform_viewer', 'document registry'),
                              ('tarvex_schematic_model', 'tarvex_platform', 'never needs Qt')):
        declared = floors.copy()
        declared.deps[name].append(dep)
        caught = any(expect in p for p in check(tree, declared))
        ok = ok and caught
        print(f'self-test: planted dependency {name} -> {dep}: ' + ('caught' if caught else 'MISSED'))
    return ok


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
    cyclic = floors.copy()
    cyclic.deps['tarvex_core'].append('tarvex_netlist')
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
    ok = self_test_device_scaffold(files) and ok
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


def build_has_windows(build):
    """Whether the build made the windowed front end (TARVEX_GUI in its cache)."""
    try:
        with open(os.path.join(build, 'CMakeCache.txt'), encoding='utf-8') as f:
            return re.search(r'^TARVEX_GUI:BOOL=(ON|TRUE|1|YES)$', f.read(), re.M | re.I) is not None
    except OSError:
        return False


def check_symbols(build, floors):
    windows = build_has_windows(build)
    allowed = reachable(floors.deps)
    libs = {}
    for name, folder in floors.archives.items():
        if not windows and allowed[name] & floors.qt:
            continue
        path = os.path.join(build, folder, f'lib{name}.a')
        if not os.path.exists(path):
            return [f'{path}: not built'], len(libs)
        libs[name] = archive_symbols(path)
    owner = {}
    for name, (defined, _) in libs.items():
        for sym in defined:
            owner.setdefault(sym, set()).add(name)
    problems = []
    for name, (_, undefined) in sorted(libs.items()):
        for sym in sorted(undefined):
            homes = owner.get(sym)
            if homes and not (homes & allowed[name]):
                problems.append(f'lib{name}.a uses {sym}, defined only in ' + ', '.join(sorted(homes)))
    return problems, len(libs)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    if '--self-test' in argv:
        return self_test(root)
    if '--symbols' in argv:
        build = args[0]
        root = args[1] if len(args) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
        _, floors = load_tree(root)
        problems, count = check_symbols(build, floors)
        for p in problems:
            print(p)
        print(f'floor symbols: {count} libraries, {len(problems)} symbols used from a library above')
        return 1 if problems else 0
    files, floors = load_tree(root)
    problems = check(files, floors)
    scaffold = check_device_scaffold(files)
    problems += scaffold
    front_end = load_front_end(root)
    problems += check_front_end_floors(front_end)
    for p in problems:
        print(p)
    print(f'floors: {len(floors.deps)} libraries and programs, {len(files)} files, '
          f'{len(front_end)} front-end files, {len(problems)} wrong-way includes and dependencies '
          f'({len(scaffold)} against the scaffold rule)')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
