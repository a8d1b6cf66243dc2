#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the MESFET decks beside this
script, computed by Debian's ngspice run as a black box (`ngspice -b -r`).

The decks are the ones the tests run. ngspice reads a copy whose temperatures
are scaled to make up for its other physical constants (see scaled_celsius in
../ngspice_reference.py; the MESFET itself has no temperature dependence) and
writes a binary waveform file, which this script reads. Every line of
reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa 0 for an operating point, else the sweep value (V) or the
frequency (Hz) or the time (s), and the value with 10 significant digits. Quantities are trace
names as this program writes them: V(node), I(source); an AC trace gives
mag(trace) and ph(trace) (degrees). Transient traces are interpolated linearly
onto the listed times.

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
    ("op_amplifier", "op", ["V(d)", "V(s)", "V(g)", "I(vdd)"]),
    ("op_pmf", "op", ["V(d)", "V(s)", "V(g)", "I(vdd)"]),
    ("dc_output", "dc", ["I(vds)"]),
    ("ac_amplifier", "ac", ["V(d)", "V(g)", "I(vin)"]),
    ("tran_switch", "tran", ["V(d)", "V(g)"]),
]

# The transient is compared every 0.25 ns over its 20 ns.
TRAN_TIMES = [k * 2.5e-10 for k in range(1, 81)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "MESFET reference numbers", CASES, TRAN_TIMES))
