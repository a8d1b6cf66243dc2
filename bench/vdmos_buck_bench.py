#!/usr/bin/env python3
"""Synchronous buck converter benchmark: Tarvex against ngspice on one deck.

12 V to about 5.5 V at 1 MHz: two vertical DMOS switches (gate-source and
bias-dependent gate-drain capacitances, body diodes with their charge, series
and gate resistances, the smooth subthreshold transition that both programs'
models share), 4.7 uH, 47 uF and a 1 Ohm load, 200 us of start-up with a
largest step of 5 ns in both (ngspice only as a black-box program). The table
gives the wall times, their ratio, accepted and rejected time points and the
output voltage at the end in each. Needs nothing but the Python standard
library; tarvex and ngspice as bench/ring_oscillator_bench.sh prepares them.
"""

import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_steps, cell_wall, finish_report, parse_bench_args, print_failures,
                        print_heading, run_both)

TSTOP = 200e-6

DECK = """Synchronous buck converter with two vertical DMOS switches
.options reltol=1e-4 plotwinsize=0
.model vsw vdmos(vto=2.5 kp=20 lambda=0.01 ksubthres=0.1 rd=5m rs=2m rg=1 cgs=2n cgdmin=100p cgdmax=1n a=0.5 is=1e-11 rb=2m cjo=1n tt=30n)
vin in 0 12
vhi gh sw pulse(0 10 0 10n 10n 480n 1u)
vlo gl 0 pulse(10 0 0 10n 10n 500n 1u)
m1 in gh sw vsw
m2 sw gl 0 vsw
l1 sw out 4.7u
c1 out 0 47u
rl out 0 1
.save V(out)
.tran 5n 200u 0 5n
.end
"""


def main(argv):
    parsed = parse_bench_args(argv, "vdmos_buck_bench",
                              "Transient benchmark of Tarvex against ngspice (synchronous buck converter, VDMOS).",
                              "tarvex-buck-converter-bench.")
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    deck = Deck("buck_converter", 2, DECK, "out", TSTOP)
    t, n = run_both("vdmos_buck_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)
    print_heading("Buck converter benchmark", tarvex, ngspice, args.repeat)
    print()
    print("| Deck | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice | Tarvex accepted / rejected "
          "| ngspice accepted / rejected | V(out) end Tarvex | V(out) end ngspice |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    ratio = cell_ratio(t, n)
    end = [f"{r.wave[1][-1]:.5g} V" if r.wave else "—" for r in (t, n)]
    print(f"| {deck.name} | {cell_wall(t)} "
          f"| {cell_wall(n)} | {ratio} | {cell_steps(t)} | {cell_steps(n)} "
          f"| {end[0]} | {end[1]} |")
    print_failures([(deck, t, n)])
    return finish_report([(deck, t, n)], out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
