#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the level-6 MOSFET decks
beside this script (m6_*.cir), computed by Debian's ngspice (its level 6) run
as a black box (`ngspice -b -r`).

The decks are the ones the tests run; ngspice reads a copy with scaled
temperatures (see ../ngspice_reference.py). Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the sweep value (V) or the time (s).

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
    ("m6_output", "dc", ["I(vm1)", "I(vm2)", "I(vm3)", "I(vm4)"]),
    ("m6_transfer", "dc", ["I(vdlo)", "I(vdhi)", "I(vdp)"]),
    ("m6_inverter_dc", "dc", ["V(out)", "I(vdd)"]),
    ("m6_inverter_tran", "tran", ["V(mid)", "V(out)"]),
]

# The transients are compared every 0.25 ns over their 48 ns.
TRAN_TIMES = [k * 2.5e-10 for k in range(1, 193)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "Level-6 MOSFET reference numbers", CASES, TRAN_TIMES))
