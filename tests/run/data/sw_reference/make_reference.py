#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the voltage-controlled switch
decks beside this script (the hysteresis switch), computed by Debian's ngspice
run as a black box (`ngspice -b -r`).

The decks are the ones the tests run; ngspice reads a copy with scaled
temperatures (see ../ngspice_reference.py). Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa 0 for an operating point, else the time (s).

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
    ("op_hysteresis", "op", ["V(a)", "V(b)", "V(c)", "I(vdd)"]),
    ("tran_hysteresis", "tran", ["V(out)"]),
]

# The transient is compared every 0.25 us over its 60 us.
TRAN_TIMES = [k * 2.5e-7 for k in range(1, 241)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "Voltage-controlled switch reference numbers", CASES,
                                 TRAN_TIMES))
