#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the HiSIM-HV decks beside
this script, computed by Debian's ngspice (its level 73 is HiSIM-HV 1.2) run
as a black box (`ngspice -b -r`). The model cards in the decks (a plain
high-voltage device, one with drift resistances, one self-heating, one with
both, n- and p-channel) were written for these decks. Debian's ngspice
evaluates its own version of the model (it reports 1.24), whose defaults of
tox, xld, rdslp1, ddltmax, nsubc, sc2, mueph0, muetmp, cgso, clm1 and kappa
differ from those of version 1.20: every card gives these eleven explicitly,
at the values of version 1.20.

ngspice reads the decks at their own temperatures: HiSIM-HV takes its thermal
voltage from its own constants, the same in both programs, so the scaling of
../ngspice_reference.py would move it instead. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the sweep value (V) or the frequency (Hz) as the abscissa; a two-source
sweep lists its points in the order of the run. An AC trace gives mag(trace)
and ph(trace) (degrees). The noise case gives the output noise density
(quantity "onoise", V/sqrt(Hz)) at every frequency. The half bridge's
transient gives its traces interpolated linearly at HALF_BRIDGE_TIMES.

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
    ("output", "dc", ["I(vm1)", "I(vm2)", "I(vm3)", "I(vm4)", "I(vmp)", "V(t3)", "V(t4)", "V(tp)"]),
    ("transfer", "dc", ["I(vm1)", "I(vm2)", "I(vm4)", "I(vmp)", "I(vb)", "V(t4)"]),
    ("ac_stage", "ac", ["V(d)", "V(t1)", "I(vd2)", "I(vg2)", "I(vd3)", "I(vg3)"]),
    ("noise_stage", "noise", ["onoise_spectrum"]),
    ("half_bridge", "tran", ["V(out)", "I(vdd)", "I(lload)"]),
]

# The half bridge's samples: on the plateaus between the edges, where the
# waveform does not hang on where either program put its time points.
HALF_BRIDGE_TIMES = [t * 1e-9 for t in (100, 200, 350, 450, 600, 700, 850, 950)]


if __name__ == "__main__":
    sys.exit(deck_reference_main(sys.argv[1:], __doc__, HERE, "HiSIM-HV reference numbers", CASES, HALF_BRIDGE_TIMES,
                                 scale=False))
