#!/usr/bin/env python3
"""Ring oscillator benchmark: Tarvex against ngspice on a CMOS ring of level-1
MOSFETs.

The ring has 101 inverters (11 with --quick), each a level-1 n/p pair with
lambda, body-effect parameters, bulk junction and overlap capacitances, loaded
by 5 fF; one node starts low (`.ic`) to break the symmetric balance. The
transient runs for about ten periods with each simulator's own step control
(ngspice only as a black-box program). The table gives the wall times, their
ratio, accepted and rejected time points, the oscillation period in each (the
mean spacing of the rising crossings of V(n0) through half the supply after
the first two) and their relative difference. The deck runs twice: with each
simulator's own step rule (ngspice keeps its steps at or below the 10 ps print
step, Tarvex does not), and with a largest step of 10 ps given to both. The decks carry no oxide
thickness: the level-1 gate charge model is not the one ngspice uses, so
without it both integrate the same charges. bench/ring_oscillator_bench.sh
installs ngspice and builds tarvex first; this script needs nothing but the
Python standard library.
"""

import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_steps, cell_wall, finish_report, parse_bench_args, print_failures,
                        print_heading, run_both, save_lines, traces_line)

SUPPLY = 5.0
SKIP_CROSSINGS = 2
# About 0.3 ns of period per stage with these devices.
PERIOD_PER_STAGE = 0.3e-9

MODELS = [
    ".model nch nmos(level=1 vto=0.7 kp=5e-5 gamma=0.4 phi=0.7 lambda=0.05 cj=2e-4 cjsw=2e-10 mj=0.5 "
    "mjsw=0.33 pb=0.8 cgso=4e-10 cgdo=4e-10 cgbo=2e-10)",
    ".model pch pmos(level=1 vto=-0.7 kp=2.5e-5 gamma=0.4 phi=0.7 lambda=0.05 cj=2e-4 cjsw=2e-10 mj=0.5 "
    "mjsw=0.33 pb=0.8 cgso=4e-10 cgdo=4e-10 cgbo=2e-10)",
]


def inverter_stage(k, a, b):
    """Stage k: a level-1 n/p pair from node a to node b (supply vdd), loaded by 5 fF."""
    return [
        f"mn{k} {b} {a} 0 0 nch l=2u w=4u ad=8p as=8p pd=12u ps=12u",
        f"mp{k} {b} {a} vdd vdd pch l=2u w=8u ad=16p as=16p pd=20u ps=20u",
        f"c{k} {b} 0 5f",
    ]


def ring_deck(stages, tmax=None):
    lines = [f"CMOS ring oscillator, {stages} level-1 stages", f"vdd vdd 0 {SUPPLY:g}"] + MODELS
    for k in range(stages):
        lines += inverter_stage(k, f"n{k}", f"n{(k + 1) % stages}")
    tstop = 10 * stages * PERIOD_PER_STAGE
    lines += [
        ".ic v(n0)=0",
        *save_lines("n0"),
        ".options acct plotwinsize=0 numdgt=7",
        f".tran 10p {tstop:.6g}" + (f" 0 {tmax:.6g}" if tmax else ""),
        ".end",
        "",
    ]
    name = f"ring_oscillator_{stages}" + ("_tmax" if tmax else "")
    return Deck(name, stages, "\n".join(lines), "n0", tstop)


def mean_period(wave, level=SUPPLY / 2, skip=SKIP_CROSSINGS):
    """Mean spacing of the rising crossings through `level` after the first
    `skip`, each interpolated linearly; None when there are too few."""
    if not wave:
        return None
    times, values = wave
    crossings = []
    for k in range(1, len(times)):
        v0, v1 = values[k - 1], values[k]
        if v0 < level <= v1:
            crossings.append(times[k - 1] + (times[k] - times[k - 1]) * (level - v0) / (v1 - v0))
    crossings = crossings[skip:]
    if len(crossings) < 2:
        return None
    return (crossings[-1] - crossings[0]) / (len(crossings) - 1)


def fmt_period(p):
    return "—" if p is None else f"{p * 1e9:.4f} ns"


def main(argv):
    parsed = parse_bench_args(argv, "ring_oscillator_bench",
                              "Transient benchmark of Tarvex against ngspice (CMOS ring oscillator, level-1 MOSFETs).",
                              "tarvex-ring-oscillator-bench.", save_all_option=True)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    stages = 11 if args.quick else 101
    rows = []
    for deck in (ring_deck(stages), ring_deck(stages, tmax=10e-12)):
        t, n = run_both("ring_oscillator_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)
        rows.append((deck, t, n))

    print_heading("Ring oscillator benchmark", tarvex, ngspice, args.repeat)
    print(traces_line())
    print()
    print("| Deck | Stages (MOSFETs) | Simulated | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          "| Tarvex accepted / rejected | ngspice accepted / rejected | Period Tarvex | Period ngspice "
          "| Period difference |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for deck, t, n in rows:
        ratio = cell_ratio(t, n)
        pt, pn = mean_period(t.wave), mean_period(n.wave)
        diff = f"{(pt - pn) / pn * 100:+.3f} %" if pt and pn else "—"
        print(f"| {deck.name} | {deck.sections} ({2 * deck.sections}) | {deck.tstop * 1e9:.4g} ns "
              f"| {cell_wall(t)} | {cell_wall(n)} "
              f"| {ratio} | {cell_steps(t)} | {cell_steps(n)} | {fmt_period(pt)} | {fmt_period(pn)} | {diff} |")
    runs = [(deck, t, n) for deck, t, n, *_ in rows]
    print_failures(runs)
    return finish_report(runs, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
