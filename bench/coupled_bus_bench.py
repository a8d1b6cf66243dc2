#!/usr/bin/env python3
"""Coupled-line benchmark: Tarvex against ngspice on 64 coupled lossy lines.

Eight buses of eight coupled conductors (P elements, about 5 ns, 5 Ohm series
loss per conductor, neighbours coupled by 50 nH/m and 10 pF/m), the first
conductor of each bus driven by a 1 V pulse through 50 Ohm, every other end
terminated in 50 Ohm. The transient covers 20 ns with the step held to 20 ps in
both simulators (ngspice only as a black-box program). The table gives the wall
times, their ratio, accepted and rejected time points and the far-end
crosstalk V(e0_1) at 15 ns in each. bench/coupled_bus_bench.sh installs ngspice
and builds tarvex first; this script needs nothing but the Python standard
library.
"""

import sys

sys.dont_write_bytecode = True  # importing the other benches must not leave a cache in bench/
from lossy_lines_bench import run_one_deck
from tran_bench import Deck

BUSES = 8
CONDUCTORS = 8
TSTOP = 20e-9
SAMPLE_AT = 15e-9


def packed(n, diagonal, neighbour):
    """An n x n matrix with the neighbour coupling, as its upper triangle row by row."""
    return " ".join(diagonal if i == j else (neighbour if j == i + 1 else "0") for i in range(n) for j in range(i, n))


def bus_deck(buses, n):
    lines = [f"{buses} buses of {n} coupled lossy conductors",
             f".model bus cpl r={packed(n, '5', '0')} l={packed(n, '250n', '50n')} c={packed(n, '100p', '-10p')}"
             f" g={packed(n, '0', '0')} length=1",
             "vin in 0 pulse(0 1 1n 0.2n 0.2n 8n 100n)"]
    for b in range(buses):
        for i in range(n):
            lines += [f"rs{b}_{i} {'in' if i == 0 else '0'} a{b}_{i} 50", f"rl{b}_{i} e{b}_{i} 0 50"]
        ends = " ".join(f"a{b}_{i}" for i in range(n)) + " 0 " + " ".join(f"e{b}_{i}" for i in range(n)) + " 0"
        lines.append(f"p{b} {ends} bus")
    lines += [".save V(e0_1)", ".options acct plotwinsize=0 numdgt=7", f".tran 0.02n {TSTOP:.6g} 0 0.02n", ".end", ""]
    return Deck(f"coupled_bus_{buses * n}", buses * n, "\n".join(lines), "e0_1", TSTOP)


def main(argv):
    return run_one_deck(argv, "coupled_bus_bench",
                        "Transient benchmark of Tarvex against ngspice (64 coupled lossy lines).",
                        "tarvex-coupled-bus-bench.", "Coupled bus benchmark",
                        lambda args: [bus_deck(2 if args.quick else BUSES, CONDUCTORS)], SAMPLE_AT)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
