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
--txl builds the same board of 100 Y elements (TXL lines of the same R, L, C
and length) and runs it over 40 ns and over 400 ns. --cpus pins both programs
to the given processors; the wall times are then the medians of --repeat runs
of the two in turn after a warm-up, and the ratio the median of the pairs'.
bench/lossy_lines_bench.sh installs ngspice and builds tarvex first; this
script needs nothing but the Python standard library.
"""

import datetime
import os
import statistics
import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_steps, cell_wall, finish_report, interleaved_walls, machine_line,
                        ngspice_version, parse_bench_args, print_failures, run_both, write_deck)

NETS = 10
SECTIONS = 10
TSTOP = 40e-9
TXL_STOPS = (40e-9, 400e-9)
SAMPLE_AT = 15e-9

# The same trace as an LTRA (O element) or a TXL (Y element) line; ngspice wants the TXL's g.
TRACE_MODELS = {"o": ".model trace ltra r=10 l=250n c=100p len=0.2",
                "y": ".model trace txl r=10 g=0 l=250n c=100p length=0.2"}


def board_deck(nets, sections, element="o", tstop=TSTOP):
    lines = [f"Board of {nets} nets, {sections} lossy line sections each", TRACE_MODELS[element]]
    for k in range(nets):
        delay = 0.5 * k
        lines += [f"vin{k} in{k} 0 pulse(0 3.3 {delay:g}n 0.5n 0.5n 8n 20n)", f"rs{k} in{k} n{k}_0 25"]
        for s in range(sections):
            a, b = f"n{k}_{s}", f"n{k}_{s + 1}"
            lines += [f"{element}{k}_{s} {a} 0 {b} 0 trace", f"c{k}_{s} {b} 0 2p"]
        lines.append(f"rt{k} n{k}_{sections} 0 100")
    lines += [f".save V(n0_{sections})", ".options acct plotwinsize=0 numdgt=7", f".tran 0.05n {tstop:.6g}", ".end", ""]
    name = f"lossy_lines_{nets * sections}" if element == "o" else f"txl_board_{nets * sections}_{tstop * 1e9:g}ns"
    return Deck(name, nets * sections, "\n".join(lines), f"n0_{sections}", tstop)


def value_at(wave, t):
    if not wave:
        return None
    times, values = wave
    for k in range(1, len(times)):
        if times[k] >= t:
            t0, t1 = times[k - 1], times[k]
            return values[k - 1] + (values[k] - values[k - 1]) * (t - t0) / (t1 - t0) if t1 > t0 else values[k]
    return None


def pinned_timing(tarvex, ngspice, deck, out_dir, t, n, repeat, timeout):
    """Medians of `repeat` interleaved runs of both programs (on this script's processors) in
    place of t's and n's wall times; returns the median of the pairs' ratios, or None."""
    path = write_deck(deck, out_dir)
    raw = os.path.splitext(path)[0] + ".ngspice.raw"
    walls = interleaved_walls(([tarvex, "-b", path], [ngspice, "-b", "-r", raw, path]), out_dir, repeat, timeout)
    if walls is None:
        return None
    t.wall, n.wall = statistics.median(walls[0]), statistics.median(walls[1])
    return statistics.median(a / b for a, b in zip(*walls))


def run_one_deck(argv, name, description, prefix, title, make_decks, sample_at, extra_args=None):
    """Runs the transmission-line decks make_decks(args) in ngspice and Tarvex and prints their table."""
    def options(ap):
        ap.add_argument("--cpus", default="",
                        help="processors for both programs, e.g. 9,10; the wall times are then medians of "
                             "--repeat interleaved runs")
        if extra_args:
            extra_args(ap)

    parsed = parse_bench_args(argv, name, description, prefix, extra_args=options)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    rows, ratios = [], []
    for deck in make_decks(args):
        t, n = run_both(name, tarvex, ngspice, deck, out_dir, 1 if args.cpus else args.repeat, args.timeout)
        ratio = None
        if args.cpus and not t.error and not n.error:
            ratio = pinned_timing(tarvex, ngspice, deck, out_dir, t, n, args.repeat, args.timeout)
        rows.append((deck, t, n))
        ratios.append(ratio)

    print(f"{title}, {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; load average "
          f"{' '.join(f'{x:.1f}' for x in os.getloadavg())}")
    print(f"Machine: {machine_line()}")
    if args.cpus:
        how = f"medians of {args.repeat} interleaved runs after a warm-up, both on processors {args.cpus}"
    else:
        how = f"the best of {args.repeat} run(s)"
    print(f"Tarvex: {tarvex}; ngspice {ngspice_version(ngspice)}; wall times are {how}.")
    print()
    at = f"{sample_at * 1e9:.4g} ns"
    print("| Deck | Lines | Simulated | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          f"| Tarvex accepted / rejected | ngspice accepted / rejected | V at {at} Tarvex | V at {at} ngspice |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    fmt = lambda v: "—" if v is None else f"{v:.5f} V"
    for (deck, t, n), pinned in zip(rows, ratios):
        ratio = f"{pinned:.2f}" if pinned is not None else cell_ratio(t, n)
        vt, vn = value_at(t.wave, sample_at), value_at(n.wave, sample_at)
        print(f"| {deck.name} | {deck.sections} | {deck.tstop * 1e9:.4g} ns "
              f"| {cell_wall(t)} | {cell_wall(n)} "
              f"| {ratio} | {cell_steps(t)} | {cell_steps(n)} | {fmt(vt)} | {fmt(vn)} |")
    print_failures(rows)
    return finish_report(rows, out_dir)


def board_decks(args):
    nets = 2 if args.quick else NETS
    if args.txl:
        return [board_deck(nets, SECTIONS, "y", tstop) for tstop in TXL_STOPS]
    return [board_deck(nets, SECTIONS)]


def main(argv):
    return run_one_deck(argv, "lossy_lines_bench",
                        "Transient benchmark of Tarvex against ngspice (100 lossy transmission lines).",
                        "tarvex-lossy-lines-bench.", "Lossy line benchmark", board_decks, SAMPLE_AT,
                        lambda ap: ap.add_argument("--txl", action="store_true",
                                                   help="the board of TXL lines (Y elements) over 40 and 400 ns"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
