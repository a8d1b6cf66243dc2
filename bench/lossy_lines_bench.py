#!/usr/bin/env python3
"""Lossy transmission-line benchmark: Tarvex against ngspice on a board-level
deck of 100 lossy RLC lines.

Ten nets, each a pulse driver with its 25 Ohm output resistance feeding ten
50 Ohm lossy line sections in a row (1 ns each, 2 Ohm series loss per section)
with a 2 pF receiver load at every junction and a 100 Ohm termination at the
far end: 100 O elements that convolve their port histories at every step. The
transient covers 40 ns with each simulator's own step control (ngspice only
as a black-box program). The table gives the wall times, their ratio, accepted
and rejected time points and V(n0_10) (the far end of net 0) at 15 ns in each.
bench/lossy_lines_bench.sh installs ngspice and builds tarvex first; this
script needs nothing but the Python standard library.
"""

import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_steps, cell_wall, finish_report, parse_bench_args, print_failures,
                        print_heading, run_both)

NETS = 10
SECTIONS = 10
TSTOP = 40e-9
SAMPLE_AT = 15e-9


def board_deck(nets, sections):
    lines = [f"Board of {nets} nets, {sections} lossy line sections each",
             ".model trace ltra r=10 l=250n c=100p len=0.2"]
    for k in range(nets):
        delay = 0.5 * k
        lines += [f"vin{k} in{k} 0 pulse(0 3.3 {delay:g}n 0.5n 0.5n 8n 20n)", f"rs{k} in{k} n{k}_0 25"]
        for s in range(sections):
            a, b = f"n{k}_{s}", f"n{k}_{s + 1}"
            lines += [f"o{k}_{s} {a} 0 {b} 0 trace", f"c{k}_{s} {b} 0 2p"]
        lines.append(f"rt{k} n{k}_{sections} 0 100")
    lines += [f".save V(n0_{sections})", ".options acct plotwinsize=0 numdgt=7", f".tran 0.05n {TSTOP:.6g}", ".end", ""]
    return Deck(f"lossy_lines_{nets * sections}", nets * sections, "\n".join(lines), f"n0_{sections}", TSTOP)


def value_at(wave, t):
    if not wave:
        return None
    times, values = wave
    for k in range(1, len(times)):
        if times[k] >= t:
            t0, t1 = times[k - 1], times[k]
            return values[k - 1] + (values[k] - values[k - 1]) * (t - t0) / (t1 - t0) if t1 > t0 else values[k]
    return None


def run_one_deck(argv, name, description, prefix, title, make_deck, tstop, sample_at):
    """Runs one transmission-line deck (make_deck(quick)) in ngspice and Tarvex and prints their table."""
    parsed = parse_bench_args(argv, name, description, prefix)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    deck = make_deck(args.quick)
    t, n = run_both(name, tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)

    print_heading(title, tarvex, ngspice, args.repeat)
    print()
    at = f"{sample_at * 1e9:.4g} ns"
    print("| Deck | Lines | Simulated | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          f"| Tarvex accepted / rejected | ngspice accepted / rejected | V at {at} Tarvex | V at {at} ngspice |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    ratio = cell_ratio(t, n)
    vt, vn = value_at(t.wave, sample_at), value_at(n.wave, sample_at)
    fmt = lambda v: "—" if v is None else f"{v:.5f} V"
    print(f"| {deck.name} | {deck.sections} | {tstop * 1e9:.4g} ns "
          f"| {cell_wall(t)} | {cell_wall(n)} "
          f"| {ratio} | {cell_steps(t)} | {cell_steps(n)} | {fmt(vt)} | {fmt(vn)} |")
    print_failures([(deck, t, n)])
    return finish_report([(deck, t, n)], out_dir)


def main(argv):
    return run_one_deck(argv, "lossy_lines_bench",
                        "Transient benchmark of Tarvex against ngspice (100 lossy transmission lines).",
                        "tarvex-lossy-lines-bench.", "Lossy line benchmark",
                        lambda quick: board_deck(2 if quick else NETS, SECTIONS), TSTOP, SAMPLE_AT)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
