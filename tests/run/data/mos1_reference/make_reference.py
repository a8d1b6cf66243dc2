#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the level-1 MOSFET decks
beside this script, computed by Debian's ngspice run as a black box
(`ngspice -b -r`).

The decks are the ones the tests run; ngspice reads a copy with scaled
temperatures (see ../ngspice_reference.py). Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa 0 for an operating point, else the sweep value (V) or the
frequency (Hz). An AC trace gives mag(trace) and ph(trace) (degrees). The ring
oscillator gives its period (quantity "period", abscissa 0): the mean spacing
of the rising crossings of V(n0) through 2.5 V after the first SKIP_CROSSINGS,
the crossing times interpolated linearly between time points. Its decks use no
oxide thickness, since the level-1 gate charge model is not the one ngspice
uses (ngspice: Meyer capacitances); the operating points, the transfer curve
and the overlap and junction charges are the same equations in both.

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared module must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
from ngspice_reference import reference_main, run_ngspice, trace_rows  # noqa: E402

# (case, kind, traces); the deck is <case>.cir
CASES = [
    ("inverter_dc", "dc", ["V(out)", "I(vdd)"]),
    ("op_common_source", "op", ["V(g)", "V(d)", "V(s)", "I(vdd)", "I(vbb)"]),
    ("op_pmos", "op", ["V(g)", "V(d)", "V(s)", "I(vdd)", "I(vbb)"]),
    ("ac_common_source", "ac", ["V(d)", "V(s)", "V(g)", "I(vin)"]),
    ("ring_oscillator", "period", ["V(n0)"]),
]

# Crossings left out while the oscillation builds up.
SKIP_CROSSINGS = 2
HALF_SUPPLY = 2.5


def rising_crossings(times, values, level):
    """Times at which the trace rises through `level`, interpolated linearly."""
    out = []
    for k in range(1, len(times)):
        v0, v1 = values[k - 1], values[k]
        if v0 < level <= v1:
            out.append(times[k - 1] + (times[k] - times[k - 1]) * (level - v0) / (v1 - v0))
    return out


def mean_period(times, values, level=HALF_SUPPLY, skip=SKIP_CROSSINGS):
    c = rising_crossings(times, values, level)[skip:]
    if len(c) < 2:
        raise RuntimeError("no oscillation")
    return (c[-1] - c[0]) / (len(c) - 1)


def run_case(ngspice, workdir, case, kind, traces):
    names, _, columns = run_ngspice(ngspice, workdir, os.path.join(HERE, case + ".cir"), case)
    if kind != "period":
        return trace_rows(case, kind, traces, names, columns)
    values = dict(zip(names, columns))[traces[0].lower()]
    return [(case, "period", 0.0, mean_period(columns[0], values))]


if __name__ == "__main__":
    sys.exit(reference_main(sys.argv[1:], __doc__, HERE, "Level-1 MOSFET reference numbers", CASES, run_case))
