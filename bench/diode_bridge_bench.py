#!/usr/bin/env python3
"""Diode bridge benchmark: Tarvex against ngspice on full-wave rectifiers.

Writes one deck into an output folder: `--bridges` full-wave bridges without a
transformer, each driven by its own 10 V, 1 kHz sine source (one side of the
source grounded) through four junction diodes (is, n, rs, cjo, tt, bv, ibv)
into 1 kOhm parallel 10 uF, simulated for `--periods` periods (`.tran 5u`, with
`--tmax` as the largest step when given). Runs it in both
simulators (ngspice only as a black-box program), takes the wall time of the
whole program (the best of `--repeat` runs) and prints a Markdown table: wall
times, their ratio, accepted and rejected time points and the largest
difference of the first bridge's positive output between the two runs.
bench/diode_bridge_bench.sh installs ngspice and builds tarvex first; this
script needs nothing but the Python standard library.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import Deck, cell_ratio, cell_steps, cell_wall, fmt_time, largest_difference, print_heading, run_both

MODEL = ".model dbr d(is=2.5n rs=0.04 n=1.75 cjo=20p tt=5u bv=100 ibv=5u)"


def bridge_deck(bridges, periods, tmax=None):
    """`bridges` separate rectifiers; the first one's positive output is saved."""
    lines = [f"Full-wave diode bridges: {bridges} of them, {periods} periods of 1 kHz", MODEL]
    for k in range(1, bridges + 1):
        # The source between a_k and ground; the bridge's output pair p_k, m_k floats.
        lines += [
            f"v{k} a{k} 0 sin(0 10 1k)",
            f"d{k}a a{k} p{k} dbr",
            f"d{k}b 0 p{k} dbr",
            f"d{k}c m{k} a{k} dbr",
            f"d{k}d m{k} 0 dbr",
            f"rl{k} p{k} m{k} 1k",
            f"cl{k} p{k} m{k} 10u",
        ]
    tstop = periods * 1e-3
    lines += [
        ".save V(p1)",
        ".options acct plotwinsize=0 numdgt=7",
        f".tran 5u {tstop:.6g}" + (f" 0 {tmax:.6g}" if tmax else ""),
        ".end",
        "",
    ]
    name = f"diode_bridge_{bridges}x{periods}" + ("_tmax" if tmax else "")
    return Deck(name, bridges, "\n".join(lines), "p1", tstop)


def parse_args(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description="Diode bridge transient benchmark of Tarvex against ngspice.")
    ap.add_argument("--bridges", type=int, default=40, help="rectifier bridges in the deck (default 40)")
    ap.add_argument("--periods", type=int, default=100, help="periods of the 1 kHz source simulated (default 100)")
    ap.add_argument("--tmax", type=float, help="largest time step of both runs (default: each simulator's own rule)")
    ap.add_argument("--quick", action="store_true", help="2 bridges over 20 periods, a smoke run")
    ap.add_argument("--out", help="folder for the deck and results (default: a new temporary folder)")
    ap.add_argument("--tarvex", default=os.path.join(root, "build", "app", "batch", "tarvex"),
                    help="the tarvex program (default: build/app/batch/tarvex)")
    ap.add_argument("--ngspice", default=shutil.which("ngspice") or "ngspice", help="the ngspice program")
    ap.add_argument("--repeat", type=int, default=1, help="runs per simulator; the best wall time counts")
    ap.add_argument("--timeout", type=float, default=1800.0, help="seconds one run may take (default 1800)")
    args = ap.parse_args(argv)
    if args.quick:
        args.bridges, args.periods = 2, 20
    if args.bridges < 1 or args.periods < 1 or args.repeat < 1 or args.timeout <= 0:
        ap.error("--bridges, --periods and --repeat must be at least 1, --timeout positive")
    for prog, label in ((args.tarvex, "tarvex"), (args.ngspice, "ngspice")):
        if not (os.path.isfile(prog) and os.access(prog, os.X_OK)) and not shutil.which(prog):
            ap.error(f"the {label} program was not found: {prog}")
    args.tarvex = os.path.abspath(args.tarvex) if os.path.isfile(args.tarvex) else shutil.which(args.tarvex)
    args.ngspice = os.path.abspath(args.ngspice) if os.path.isfile(args.ngspice) else shutil.which(args.ngspice)
    args.out = os.path.abspath(args.out or tempfile.mkdtemp(prefix="tarvex-diode-bridge-bench."))
    os.makedirs(args.out, exist_ok=True)
    return args


def main(argv):
    args = parse_args(argv)
    deck = bridge_deck(args.bridges, args.periods, args.tmax)
    t, n = run_both("diode_bridge_bench", args.tarvex, args.ngspice, deck, args.out, args.repeat, args.timeout)

    print_heading("Diode bridge benchmark", args.tarvex, args.ngspice, args.repeat)
    print()
    print("| Deck | Bridges (diodes) | Periods | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          "| Tarvex accepted / rejected | ngspice accepted / rejected | Largest difference of V(p1) |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    ratio = cell_ratio(t, n)
    diff = "—"
    if t.wave and n.wave:
        d = largest_difference(t.wave, n.wave)  # ngspice interpolated onto Tarvex's points
        if d:
            diff = f"{d[0] * 1e3:.3g} mV at {fmt_time(d[1])}"
    print(f"| {deck.name} | {args.bridges} ({4 * args.bridges}) | {args.periods} "
          f"| {cell_wall(t)} | {cell_wall(n)} "
          f"| {ratio} | {cell_steps(t)} | {cell_steps(n)} | {diff} |")
    for who, r in (("Tarvex", t), ("ngspice", n)):
        if r.error:
            print(f"\n{who} failed: {r.error}")
    print()
    print(f"Deck, waveform files and logs: {args.out}")
    return 1 if t.error or n.error else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
