#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the level-2 and level-3
MOSFET decks beside this script (l2_*.cir, l3_*.cir), computed by Debian's
ngspice run as a black box (`ngspice -b -r`).

The decks are the ones the tests run; ngspice reads a copy with scaled
temperatures (see ../ngspice_reference.py). Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the sweep value (V), the frequency (Hz) or the time (s). An
AC trace gives mag(trace) and ph(trace) (degrees).

Where the two programs' models part on purpose, the decks stay where they
agree: the intrinsic gate charges are compared only in saturation, where the
charge model with k1 = 0 gives ngspice's Meyer capacitances (the AC decks);
the inverter transients switch a load large against those charges; the
emission coefficient n, which here also sets the weak-inversion slope of
level 2, keeps its default.

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared module must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
from ngspice_reference import deck_reference_main  # noqa: E402

# (case, kind, traces) per level; the deck is l<level>_<case>.cir
LEVEL_CASES = [
    ("output", "dc", ["I(vm1)", "I(vm2)", "I(vm3)", "I(vm4)"]),
    ("transfer", "dc", ["I(vdlo)", "I(vdhi)", "I(vdp)"]),
    ("inverter_dc", "dc", ["V(out)", "I(vdd)"]),
    ("ac", "ac", ["V(d)", "V(g)"]),
    ("inverter_tran", "tran", ["V(out)"]),
]
CASES = [(f"l{level}_{case}", kind, traces) for level in (2, 3) for case, kind, traces in LEVEL_CASES] + [
    ("l3_vmax_dc", "dc", ["V(d)"]),
]

# The transients are compared every 0.25 ns over their 48 ns.
TRAN_TIMES = [k * 2.5e-10 for k in range(1, 193)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "Level-2 and level-3 MOSFET reference numbers", CASES,
                                 TRAN_TIMES))
