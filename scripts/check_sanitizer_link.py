#!/usr/bin/env python3
"""Checks that a sanitizer build whose test code is not instrumented (the normal
build's test code linked, or its own compiled without the sanitizers) keeps the
engine instrumented. An inline function or template instantiation that both
the (unchecked) test code and the engine hold is one symbol in the program, and
the linker keeps the copy it meets first; the test programs link the engine's
libraries first and whole so that the copy kept is the instrumented one.

    check_sanitizer_link.py BUILD CASES PROGRAM...

BUILD: the sanitizer build's folder (its engine/libtarvex_*.a are the engine's
floors, which every test program links); CASES: the folder of the uninstrumented
test code (its tests/lib*.a: the normal build's, or BUILD itself);
PROGRAM: test programs of the sanitizer build. A function that the engine and a
program's test code both define, and whose two copies differ in size (the
instrumented one is larger wherever there is anything to check), must have the
engine's size in the program.
"""
import glob
import os
import re
import subprocess
import sys


def sizes_of(path, kinds='W'):
    """Mangled name -> size of the functions of the given nm kinds (W: weak, that is inline or template)
    defined in an object, archive or program."""
    out = subprocess.run(['nm', '--defined-only', '-P', '-S', path], capture_output=True, text=True, check=True).stdout
    sizes = {}
    for name, size in re.findall(rf'^(\S+) [{kinds}] \S+ ([0-9a-f]+)$', out, re.M):
        sizes.setdefault(name, int(size, 16))
    return sizes


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    build, cases_build, programs = argv[1], argv[2], argv[3:]
    engine = {}
    for archive in sorted(glob.glob(os.path.join(build, 'engine', 'libtarvex_*.a'))):
        for name, size in sizes_of(archive).items():
            engine.setdefault(name, size)
    failed = False
    for program in programs:
        cases = os.path.join(cases_build, 'tests', f'lib{os.path.basename(program)}_cases.a')
        test_code = sizes_of(cases)
        # The linker may keep the copy it chose as a local symbol of the program.
        linked = sizes_of(program, 'Wt')
        # Where the instrumented and the plain copy differ, the program tells which one it kept.
        telling = [n for n in test_code if n in engine and n in linked and engine[n] != test_code[n]]
        lost = [n for n in telling if linked[n] == test_code[n]]
        print(f'{os.path.basename(program)}: {len(telling)} functions the engine and the test code both define, '
              f'{len(lost)} of them linked from the test code')
        for name in lost[:5]:
            print(f'  from the test code: {name}')
        failed = failed or bool(lost) or not telling
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
