#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the bipolar transistor decks the tests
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
    ("op_amplifier", "op", ["V(b)", "V(c)", "V(e)", "I(vcc)"]),
    ("ac_amplifier", "ac", ["V(c)", "V(e)", "I(vin)"]),
    ("ac_temperature", "ac", ["I(vb)"]),
    ("op_pnp", "op", ["V(b)", "V(c)", "V(e)", "I(vcc)"]),
    ("op_temperature", "op", ["V(b)", "V(c)", "V(e)", "I(vcc)"]),
    ("dc_output", "dc", ["I(vce)", "V(b)"]),
    ("op_quasi_saturation", "op", ["V(b)", "V(c)", "I(vb)", "I(vs)"]),
    ("tran_switch", "tran", ["V(c)", "V(b)"]),
    ("tran_switch_excess", "tran", ["V(c)", "V(b)"]),
]

# The transients are compared every 0.5 ns over their 60 ns.
TRAN_TIMES = [k * 5e-10 for k in range(1, 121)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "Bipolar transistor reference numbers", CASES,
                                 TRAN_TIMES))
