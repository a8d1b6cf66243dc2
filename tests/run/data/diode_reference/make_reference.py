#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the diode decks beside this
script, computed by Debian's ngspice run as a black box (`ngspice -b -r`).

The decks are the ones the tests run. ngspice reads a copy whose temperatures
are scaled to make up for its other physical constants (see scaled_celsius in
../ngspice_reference.py; it ignores the options it does not know) and writes a
binary waveform file, which this script reads. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the sweep value (V), the frequency (Hz) or the time (s), and
the value with 10 significant digits. Quantities:

    I(d1)        diode current (A) at a DC sweep point: minus the current of v1
    Ymag, Yph    the admittance seen by v1 (|Y| in S, phase in degrees), Y = -I(v1)/V(a)
    V(out)       transient node voltage (V), interpolated linearly onto the listed times

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import cmath
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared module must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
from ngspice_reference import interpolate, reference_main, run_ngspice  # noqa: E402

# (case, deck, kind)
CASES = [
    ("dc_forward", "dc_forward.cir", "dc"),
    ("dc_temperature", "dc_temperature.cir", "dc"),
    ("dc_breakdown", "dc_breakdown.cir", "dc"),
    ("dc_breakdown_leaky", "dc_breakdown_leaky.cir", "dc"),
    ("ac_forward", "ac_forward.cir", "ac"),
    ("ac_reverse", "ac_reverse.cir", "ac"),
    ("tran_rectifier", "tran_rectifier.cir", "tran"),
]

# The transient is compared at these times: every 0.1 ms over the 5 ms run.
TRAN_TIMES = [k * 1e-4 for k in range(1, 51)]


def run_case(ngspice, workdir, case, deck, kind):
    names, _, columns = run_ngspice(ngspice, workdir, os.path.join(HERE, deck), case)
    col = dict(zip(names, columns))
    rows = []
    if kind == "dc":
        for v, i in zip(columns[0], col["i(v1)"]):
            rows.append((case, "I(d1)", v, -i))
    elif kind == "ac":
        for f, i, v in zip(columns[0], col["i(v1)"], col["v(a)"]):
            y = -i / v
            rows.append((case, "Ymag", f.real, abs(y)))
            rows.append((case, "Yph", f.real, math.degrees(cmath.phase(y))))
    else:
        times, vout = columns[0], col["v(out)"]
        for t in TRAN_TIMES:
            rows.append((case, "V(out)", t, interpolate(times, vout, t)))
    return rows


if __name__ == "__main__":
    sys.exit(reference_main(sys.argv[1:], __doc__, HERE, "Diode reference numbers", CASES, run_case))
