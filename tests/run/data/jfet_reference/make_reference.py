#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the JFET decks the tests
run, beside this script, from Debian's ngspice run as a black box (`ngspice -b -r`)
on copies with scaled temperatures; ../ngspice_reference.py makes the copies,
reads ngspice's waveform files and gives the lines of reference.txt.

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared module must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
from ngspice_reference import deck_reference_main  # noqa: E402

# (case, kind, traces); the deck is <case>.cir
CASES = [
    ("op_amplifier", "op", ["V(d)", "V(g)", "V(s)", "I(vdd)"]),
    ("op_pjf", "op", ["V(d)", "V(g)", "V(s)", "I(vdd)"]),
    ("op_temperature", "op", ["V(d)", "V(g)", "V(s)", "I(vdd)"]),
    ("dc_output", "dc", ["I(vds)"]),
    ("ac_amplifier", "ac", ["V(d)", "V(s)"]),
    ("tran_switch", "tran", ["V(d)", "V(g)"]),
]

# The transient is compared every 0.5 ns over its 60 ns.
TRAN_TIMES = [k * 5e-10 for k in range(1, 121)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "JFET reference numbers", CASES, TRAN_TIMES))
