#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the BSIM3 decks beside this
script, computed by Debian's ngspice (its level 49 is BSIM3 version 3.3.0) run
as a black box (`ngspice -b -r`). The model cards in the decks (a 0.35 um and a
0.18 um process, n and p, two length bins each) were written for these decks.

The decks are the ones the tests run; ngspice reads them at their own
temperatures: BSIM3 takes its thermal voltage as its own constant times the
temperature, the same in both programs, so the scaling of
../ngspice_reference.py would move it instead. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa 0 for an operating point, else the sweep value (V) or the
frequency (Hz); a two-source sweep lists its points in the order of the run.
An AC trace gives mag(trace) and ph(trace) (degrees). The noise case gives the
output noise density (quantity "onoise", V/sqrt(Hz)) at every frequency. The
ring oscillator gives its period (quantity "period", abscissa 0): the mean
spacing of the rising crossings of V(n0) through half the supply after the
first SKIP_CROSSINGS, interpolated linearly between time points.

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

DC_TRACES = ["I(vd)", "I(edp)", "I(vb)", "I(vbp)"]
# (case, kind, traces); the deck is <case>.cir
CASES = [
    ("output_035", "dc", DC_TRACES),
    ("transfer_035", "dc", DC_TRACES),
    ("output_018", "dc", DC_TRACES),
    ("transfer_018", "dc", DC_TRACES),
    ("ac_stages", "ac", ["V(d)", "V(dp)", "V(d18)", "V(dp18)", "I(vin)", "I(vin18)"]),
    ("junctions_temp", "dc", ["I(vb1)", "I(vb2)"]),
    ("mobility_035", "dc", ["I(vm2)", "I(vm3)", "I(vmp2)", "I(vmp3)"]),
    ("junction_caps_85", "ac", ["I(vb1)", "I(vb2)"]),
    ("ac_capmods", "ac", [f"I({s}{k})" for s in ("vin", "vt", "vp") for k in range(1, 7)]),
    ("noise_stage", "noise", ["onoise_spectrum"]),
    ("noise_stage_34", "noise", ["onoise_spectrum"]),
    ("ring_oscillator", "period", ["V(n0)"]),
]

SKIP_CROSSINGS = 2
HALF_SUPPLY = 1.65


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "BSIM3 reference numbers", CASES, scale=False,
                                 period=lambda times, values: mean_period(times, values, HALF_SUPPLY, SKIP_CROSSINGS)))
