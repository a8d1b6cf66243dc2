#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the transmission-line decks
beside this script, computed by Debian's ngspice run as a black box
(`ngspice -b -r`).

Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the time (s) of a transient or the frequency (Hz) of an AC
sweep, which gives mag(trace) and ph(trace) (degrees). The lossless lines'
transients are sampled where the waves are flat (the pulse edges and their
echoes take 0.2 ns after each multiple of the 1 ns delay), so that neither
program's time points matter; the lossy and RC lines' smooth responses are
sampled evenly (the RLC line between the wave fronts that arrive every 5 ns, the TXL
line after its edges, the coupled buses between their modes' edges).

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # importing the shared module must not leave a cache beside the decks
sys.path.insert(0, os.path.dirname(HERE))
from ngspice_reference import reference_main, run_ngspice, trace_rows  # noqa: E402

FLAT_6NS = [k * 1e-9 + d for k in range(6) for d in (0.5e-9, 0.8e-9)]
FLAT_10NS = [k * 1e-9 + d for k in range(10) for d in (0.5e-9, 0.8e-9)]
EVERY_10NS = [k * 1e-8 for k in range(1, 41)]
EVERY_NS = [k * 1e-9 + 0.5e-9 for k in range(39)]
# The TXL pulse enters at 1 ns and leaves at 9.2 ns, its echoes every 5 ns: 0.55 ns after each
# edge the waves are flat again.
AFTER_EDGES = [k * 1e-9 + 0.75e-9 for k in range(40)]
# The coupled buses' modes (4.7 ns and 5.2 ns) bring their edges and echoes in pairs: sampled
# between them.
BETWEEN_MODES = ([k * 1e-9 + 0.75e-9 for k in range(1, 5)] + [7.25e-9, 7.75e-9, 8.25e-9, 8.75e-9]
                 + [12.5e-9, 13e-9, 13.5e-9, 16.75e-9, 17.25e-9, 17.75e-9, 21e-9, 21.5e-9, 22e-9, 22.5e-9]
                 + [26e-9, 26.5e-9, 27e-9, 27.5e-9] + [k * 1e-9 for k in range(30, 40)])

# (case, kind, traces, transient sample times); the deck is <case>.cir
CASES = [
    ("tra_matched", "tran", ["V(a)", "V(b)"], FLAT_6NS),
    ("tra_mismatched", "tran", ["V(a)", "V(b)"], FLAT_10NS),
    ("tra_mismatched_ac", "ac", ["V(a)", "V(b)"], ()),
    ("urc_step", "tran", ["V(out)"], EVERY_10NS),
    ("urc_ac", "ac", ["V(a)", "V(out)"], ()),
    ("ltra_rlc_step", "tran", ["V(a)", "V(b)"], EVERY_NS),
    ("ltra_rlc_ac", "ac", ["V(a)", "V(b)"], ()),
    ("ltra_rc_step", "tran", ["V(a)", "V(out)"], EVERY_10NS),
    ("txl_lossy_pulse", "tran", ["V(a)", "V(b)"], AFTER_EDGES),
    ("cpl_pair_pulse", "tran", ["V(a1)", "V(a2)", "V(b1)", "V(b2)"], BETWEEN_MODES),
    ("cpl_bus4_pulse", "tran", ["V(a1)", "V(a2)", "V(a4)", "V(b1)", "V(b2)", "V(b4)"], BETWEEN_MODES),
]


def run_case(ngspice, workdir, case, kind, traces, times):
    names, _, columns = run_ngspice(ngspice, workdir, os.path.join(HERE, case + ".cir"), case)
    return trace_rows(case, kind, traces, names, columns, times)


if __name__ == "__main__":
    sys.exit(reference_main(sys.argv[1:], __doc__, HERE, "Transmission-line reference numbers", CASES, run_case))
