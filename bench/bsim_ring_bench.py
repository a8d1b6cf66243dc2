#!/usr/bin/env python3
"""BSIM ring benchmark: Tarvex against ngspice on CMOS rings of BSIM3 and BSIM4 pairs.

Builds rings of --stages inverters (default 51) from the 21-stage reference
rings of the test data (tests/run/data/bsim3_reference/ring_oscillator.cir and
tests/run/data/bsim4_reference/ring_oscillator.cir): their model cards, stage
devices, load capacitor, print step and largest step, with the span stretched by
the stage count so that both rings run about as many periods as the reference
decks. Runs each deck in both simulators (ngspice only as a black-box program
for reference numbers) and prints a Markdown table: wall times, their ratio,
accepted and rejected time points, and the oscillation period in each. Python 3
standard library only; bench/bsim_ring_bench.sh prepares the programs.
"""

import os
import re
import sys

from ring_oscillator_bench import mean_period
from tran_bench import (Deck, cell_ratio, cell_steps, cell_wall, finish_report, parse_bench_args, print_failures,
                        print_heading, run_both, run_tarvex, write_deck)

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "tests", "run", "data")
REFERENCE_STAGES = 21


def ring_from_reference(family, stages):
    """A ring of `stages` built from the family's 21-stage reference deck."""
    with open(os.path.join(DATA, f"{family}_reference", "ring_oscillator.cir")) as f:
        lines = f.read().splitlines()
    supply = next(l for l in lines if l.lower().startswith("vdd "))
    models, in_model = [], False
    for l in lines:
        if l.lower().startswith(".model"):
            models.append(l)
            in_model = True
        elif in_model and l.startswith("+"):
            models.append(l)
        else:
            in_model = False
    stage = [l for l in lines if re.match(r"^(mn|mp|c)0\s", l, re.I)]
    tran = next(l for l in lines if l.lower().startswith(".tran")).split()
    # .tran tstep tstop tstart tmax: the print step and ceiling kept, the span stretched.
    scale = {"p": 1e-12, "n": 1e-9, "u": 1e-6}
    tstop = float(tran[2][:-1]) * scale[tran[2][-1].lower()] * stages / REFERENCE_STAGES
    out = [f"{stages}-stage CMOS ring of {family.upper()} pairs", supply] + models
    for k in range(stages):
        a, b = f"n{k}", f"n{(k + 1) % stages}"
        for l in stage:
            words = l.split()
            words[0] = words[0][:-1] + str(k)
            out.append(" ".join({"n0": a, "n1": b}.get(w, w) for w in words))
    out += [
        ".ic v(n0)=0",
        ".save V(n0)",
        ".options acct plotwinsize=0 numdgt=7",
        f".tran {tran[1]} {tstop:.6g} 0 {tran[4]}",
        ".end",
        "",
    ]
    deck = Deck(f"{family}_ring_{stages}", stages, "\n".join(out), "n0", tstop)
    deck.supply = float(supply.split()[3])
    return deck


def with_threads(deck, threads):
    """Tarvex's copy of a deck that loads on `threads` solver threads (ngspice
    keeps the deck without the option)."""
    text = deck.text.replace("\n.end\n", f"\n.options threads={threads}\n.end\n")
    copy = Deck(f"{deck.name}_threads{threads}", deck.sections, text, deck.probe, deck.tstop)
    copy.supply = deck.supply
    return copy


def fmt_period(p):
    return "—" if p is None else f"{p * 1e9:.4f} ns"


def main(argv):
    def extra(ap):
        ap.add_argument("--stages", type=int, default=51, help="inverters per ring (default 51)")
        ap.add_argument("--threads", type=int, default=1,
                        help="also run Tarvex with .options threads=N added to its copy of each deck")

    parsed = parse_bench_args(argv, "bsim_ring_bench", "Ring benchmark of Tarvex against ngspice (BSIM3 and BSIM4).",
                              "tarvex-bsim-ring-bench.", quick_help="rings of 11 stages, a smoke run",
                              extra_args=extra)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    stages = 11 if args.quick else args.stages
    rows, threaded = [], []
    for family in ("bsim3", "bsim4"):
        deck = ring_from_reference(family, stages)
        t, n = run_both("bsim_ring_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)
        rows.append((deck, t, n))
        if args.threads > 1:
            copy = with_threads(deck, args.threads)
            print(f"bsim_ring_bench: {copy.name}: tarvex ...", file=sys.stderr, flush=True)
            tt = run_tarvex(tarvex, write_deck(copy, out_dir), copy, args.repeat, args.timeout)
            threaded.append((copy, tt, n))

    print_heading("BSIM ring benchmark", tarvex, ngspice, args.repeat)
    print()
    print("| Deck | Stages | Simulated | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          "| Tarvex accepted / rejected | ngspice accepted / rejected | Period Tarvex | Period ngspice |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for deck, t, n in rows:
        ratio = cell_ratio(t, n)
        level = deck.supply / 2
        pt = mean_period(t.wave, level) if t.wave else None
        pn = mean_period(n.wave, level) if n.wave else None
        print(f"| {deck.name} | {deck.sections} | {deck.tstop * 1e9:.4g} ns "
              f"| {cell_wall(t)} | {cell_wall(n)} "
              f"| {ratio} | {cell_steps(t)} | {cell_steps(n)} | {fmt_period(pt)} | {fmt_period(pn)} |")
    if threaded:
        print()
        print(f"Tarvex with `.options threads={args.threads}` against the same ngspice runs:")
        print()
        print("| Deck | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice | Tarvex accepted / rejected |")
        print("|---|---:|---:|---:|---:|")
        for deck, t, n in threaded:
            print(f"| {deck.name} | {cell_wall(t)} | {cell_wall(n)} | {cell_ratio(t, n)} | {cell_steps(t)} |")
    print_failures(rows + threaded)
    return finish_report(rows + threaded, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
