#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the BSIM4 decks beside this
script, computed by Debian's ngspice (its level 54 is BSIM4 version 4.8) run as
a black box (`ngspice -b -r`). The model cards in the decks (a 90 nm and a
45 nm process, n and p, with the gate and body resistance networks, the
bias-dependent series resistances, gate tunnelling, GIDL, the stress and the
well-proximity parameters off and on) were written for these decks.

The decks hold only what both versions evaluate alike: this program's BSIM4 is
version 4.6.1. Left out are the stress effect on mobility (ku0), the
well-proximity integrals derived from sc, the unscaled body network of
rbodymod 2 (body mode 1), the holistic thermal noise (tnoimod 1) and junctions
without area and perimeter, where the two versions differ.

The decks are the ones the tests run; ngspice reads them at their own
temperatures: BSIM4 takes its thermal voltage as its own constant times the
temperature, the same in both programs, so the scaling of
../ngspice_reference.py would move it instead. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa 0 for an operating point, else the sweep value (V) or the
frequency (Hz); a two-source sweep lists its points in the order of the run.
An AC trace gives mag(trace) and ph(trace) (degrees). The noise case gives the
output noise density (quantity "onoise", V/sqrt(Hz)) at every frequency. The
ring oscillator gives its period (quantity "period", abscissa 0): the mean
spacing of the rising crossings of V(n0) through half the supply after the
first SKIP_CROSSINGS, interpolated linearly between time points. The closed
rings of 9 and 11 inverters give the node voltages of their operating point.

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared modules must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "mos1_reference"))
from ngspice_reference import deck_reference_main  # noqa: E402
from make_reference import mean_period  # noqa: E402

DC_TRACES = ["I(vd)", "I(edp)", "I(vb)", "I(vbp)", "I(vg)"]
STAGES = [f"V(d{k})" for k in range(8)] + ["I(vin)"]
# (case, kind, traces); the deck is <case>.cir
CASES = [
    ("output_90", "dc", DC_TRACES),
    ("transfer_90", "dc", DC_TRACES),
    ("output_45", "dc", DC_TRACES),
    ("transfer_45", "dc", DC_TRACES),
    ("mobility_90", "dc", DC_TRACES),
    ("junctions_diomod", "dc", ["I(vm0)", "I(vm1)", "I(vm2)"]),
    ("ac_stages", "ac", STAGES),
    ("zero_drain_bias", "ac", [f"I(v{k})" for k in range(7)]),
    ("gate_induced_leakage", "dc", ["I(vs)", "I(vb)", "I(vd)", "I(vsp)", "I(vbp)"]),
    ("gate_induced_leakage_ac", "ac", [f"I(vd{k})" for k in range(4)] + ["I(vb)", "I(vbp)"]),
    ("noise_stage", "noise", ["onoise_spectrum"]),
    ("ring_oscillator", "period", ["V(n0)"]),
    ("ring_9", "op", [f"V(n{k})" for k in range(9)]),
    ("ring_11", "op", [f"V(n{k})" for k in range(11)]),
]

SKIP_CROSSINGS = 2
HALF_SUPPLY = 0.5


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "BSIM4 reference numbers", CASES, scale=False,
                                 period=lambda times, values: mean_period(times, values, HALF_SUPPLY, SKIP_CROSSINGS)))
