#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the B3SOI decks beside this
script, computed by Debian's ngspice run as a black box (`ngspice -b -r`). Its
SOI model is BSIMSOI version 4.4 (level 10); this program's B3SOI follows the
version 3 equations. The model cards (a 0.35 um thin-film process of our own,
n and p) were written for these decks and hold only what both versions
evaluate alike with the later version's extra parameters at their defaults:
the channel, junction diffusion, recombination and tunnelling, the parasitic
bipolar, GIDL and impact ionisation without its gate-voltage step (sii0=0; the
two versions form that step differently), the charge models 2 and 3 with
overlap, sidewall and diffusion charges, the gate electrode's resistance
to a mid gate (rgatemod 3) with the gate charge resistance behind it made
negligible (xrcrg1=1e6: the two versions form that conductance differently;
at xrcrg1=12 a stage with rgatemod 2 parts by some 15% and one with rgatemod 3
by some 3% at 10 GHz), self-heating, the source and drain plates against the substrate, the fully depleted body modes of a thin film (where the later version's body potential differs by
some 0.1%). Floating bodies are kept below some 0.4 V by their junctions:
near 0.6 V the two versions' body-bias clamps part by about 1% in the drain
current.

Each deck is run with its level 9 cards turned into level 10 ones, at the
deck's own temperature (the thermal voltage of both is their own constant
times the temperature). Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the sweep value (V) or the frequency (Hz); a two-source
sweep lists its points in the order of the run. An AC trace gives mag(trace)
and ph(trace) (degrees). The noise case gives the output noise density
(quantity "onoise", V/sqrt(Hz)) at every frequency. The ring oscillators give their period (quantity
"period", abscissa 0): the mean spacing of the rising crossings of V(a)
through half the supply after the first SKIP_CROSSINGS, interpolated linearly.

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared modules must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "mos1_reference"))
from ngspice_reference import reference_main, run_ngspice, trace_rows  # noqa: E402
from make_reference import mean_period  # noqa: E402

CASES = [
    ("tied_output", "dc", ["I(vd)", "I(vp)", "I(edp)", "I(vpp)"]),
    ("floating_output", "dc", ["I(vd)"]),
    ("self_heating", "dc", ["I(vd)", "I(vp)"]),
    ("fully_depleted", "dc", ["I(vd)", "I(ed2)"]),
    ("ac_stage", "ac", ["V(d)"]),
    ("ac_stage_capmod3", "ac", ["V(d)"]),
    ("ac_stage_midgate", "ac", ["V(d)"]),
    ("substrate_plates", "ac", [f"I(ve{k})" for k in range(1, 20)]),
    ("noise_stage", "noise", ["onoise_spectrum"]),
    ("ring_oscillator", "period", ["V(a)"]),
    ("ring_oscillator_midgate", "period", ["V(a)"]),
]

SKIP_CROSSINGS = 2
HALF_SUPPLY = 1.0


def run_case(ngspice, workdir, case, kind, traces):
    with open(os.path.join(HERE, case + ".cir")) as f:
        text = re.sub(r"\blevel=9\b", "level=10", f.read())
    deck = os.path.join(workdir, case + ".level10.cir")
    with open(deck, "w") as f:
        f.write(text)
    names, _, columns = run_ngspice(ngspice, workdir, deck, case, scale=False)
    col = dict(zip(names, columns))
    if kind == "noise":
        return [(case, "onoise", f, v) for f, v in zip(columns[0], col[traces[0]])]
    if kind == "period":
        return [(case, "period", 0.0, mean_period(columns[0], col[traces[0].lower()], HALF_SUPPLY, SKIP_CROSSINGS))]
    return trace_rows(case, kind, traces, names, columns)


if __name__ == "__main__":
    sys.exit(reference_main(sys.argv[1:], __doc__, HERE, "B3SOI reference numbers", CASES, run_case))
