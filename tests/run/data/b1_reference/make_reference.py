#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the BSIM1 decks beside this
script, computed by Debian's ngspice (its level 4 is BSIM1) run as a black box
(`ngspice -b -r`). The model cards in the decks (a 1.2 um process, n and p)
were written for these decks.

The decks are the ones the tests run, read at their own temperatures: BSIM1
and BSIM2 take no thermal voltage from the circuit temperature (their
junctions use a fixed one), so ../ngspice_reference.py's scaling does not
apply. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the sweep value (V) or the frequency (Hz); a two-source sweep
lists its points in the order of the run. An AC trace gives mag(trace) and
ph(trace) (degrees). The ring oscillator gives its period (quantity "period",
abscissa 0): the mean spacing of the rising crossings of V(n0) through half the
supply after the first SKIP_CROSSINGS, interpolated linearly between time points.

What the reference program does differently, and how the decks keep to what
both compute alike: its BSIM1 takes every drain charge with the 0/100
partition whatever xpart is (the cards give xpart=1); its BSIM1 does not
converge at vds = 0 exactly (no sweep point has it) nor, with the subthreshold
current, in a transient (the ring oscillator's cards set n0 = 200).

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared modules must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "mos1_reference"))
from ngspice_reference import reference_main, run_ngspice, trace_rows  # noqa: E402
from make_reference import mean_period  # noqa: E402

DC_TRACES = ["I(vdn1)", "I(vdp1)", "I(vdn2)", "I(vdp2)", "I(vdn3)", "I(vdp3)", "I(vb)", "I(vbp)"]
AC_TRACES = ["V(d)", "V(dl)", "V(dp)", "I(vin)", "I(vinl)", "I(vinp)"]
SKIP_CROSSINGS = 2
HALF_SUPPLY = 2.5


def cases(dc_decks):
    """(case, kind, traces) of a folder; the deck is <case>.cir."""
    return ([(deck, "dc", DC_TRACES) for deck in dc_decks] + [("ac_stages", "ac", AC_TRACES)]
            + [("ring_oscillator", "period", ["V(n0)"])])


def case_runner(folder):
    def run_case(ngspice, workdir, case, kind, traces):
        names, _, columns = run_ngspice(ngspice, workdir, os.path.join(folder, case + ".cir"), case, scale=False)
        if kind == "period":
            values = dict(zip(names, columns))[traces[0].lower()]
            return [(case, "period", 0.0, mean_period(columns[0], values, HALF_SUPPLY, SKIP_CROSSINGS))]
        return trace_rows(case, kind, traces, names, columns)
    return run_case


if __name__ == "__main__":
    sys.exit(reference_main(sys.argv[1:], __doc__, HERE, "BSIM1 reference numbers",
                            cases(["output", "reverse", "transfer", "transfer_sat"]), case_runner(HERE)))
