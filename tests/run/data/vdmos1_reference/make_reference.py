#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the vertical DMOS decks the tests
run, beside this script, from Debian's ngspice run as a black box (`ngspice -b -r`)
on copies with scaled temperatures; ../ngspice_reference.py makes the copies,
reads ngspice's waveform files and gives the lines of reference.txt.

Where the two programs' VDMOS models part on purpose the decks keep to what both
share: the smoothing voltage ksubthres is always given (ngspice has a default
for it, this program's model a sharp threshold), theta is not used (ngspice
reduces the mobility with another voltage), the drain stays at or above the
source while the channel conducts (ngspice's channel in reverse operation is
another), and the gmin across the channel is not compared (this program adds
one more), which the tests' absolute floor covers.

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
    ("dc_output", "dc", ["I(vds)", "I(vs)"]),
    ("dc_transfer", "dc", ["I(vds)"]),
    ("dc_body_diode", "dc", ["I(vds)"]),
    ("dc_pchannel_diode", "dc", ["I(vds)"]),
    ("dc_pchannel_breakdown", "dc", ["I(vds)"]),
    ("ac_stage", "ac", ["V(d)", "V(g)", "I(vin)"]),
    ("tran_gate_charge", "tran", ["V(g)", "V(d)"]),
]

# The transient is compared every 100 ns over its 20 us.
TRAN_TIMES = [k * 1e-7 for k in range(1, 201)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "VDMOS reference numbers", CASES, TRAN_TIMES))
