#!/usr/bin/env python3
"""Switched-converter benchmark: Tarvex against ngspice on a buck converter
driven for 10^4 switching cycles.

A hysteresis switch (the voltage-controlled switch without hysteresis band,
50 mOhm on) chops 12 V at 100 kHz and 50 % duty into a diode, 100 uH and
100 uF with a 5 Ohm load; the transient covers 10^4 cycles (100 ms; 10^3 with
--quick) with each simulator's own step rule (ngspice keeps its steps at or
below the 1 us print step, Tarvex does not), and again with a largest step of
0.2 us given to both. The two programs run in turn, repetition by repetition,
so that a busy machine slows both alike. The table gives the wall times, their
ratio, accepted and rejected time points, and the output's mean over the last
100 us in each (ngspice only as a black-box program). bench/buck_converter_bench.sh
installs ngspice and builds tarvex first; this script needs nothing but the
Python standard library.
"""

import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_steps, cell_wall, finish_report, parse_bench_args, print_failures,
                        print_heading, run_ngspice, run_tarvex, write_deck)

PERIOD = 10e-6


def buck_deck(cycles, tmax=None):
    tstop = cycles * PERIOD
    lines = [
        f"Buck converter, {cycles} switching cycles at 100 kHz",
        "vin in 0 12",
        "vg g 0 pulse(0 5 0 50n 50n 4.9u 10u)",
        "s1 in sw g 0 smod",
        "d1 0 sw dmod",
        "l1 sw out 100u",
        "c1 out 0 100u",
        "rl out 0 5",
        ".model smod sw vt=2.5 vh=0 ron=0.05 roff=1meg",
        ".model dmod d is=1e-12 rs=0.01",
        ".save V(out)",
        ".options acct plotwinsize=0 numdgt=7",
        f".tran 1u {tstop:.6g}" + (f" 0 {tmax:.6g}" if tmax else ""),
        ".end",
        "",
    ]
    name = f"buck_converter_{cycles}" + ("_tmax" if tmax else "")
    return Deck(name, cycles, "\n".join(lines), "out", tstop)


def tail_mean(wave, span=100e-6):
    """The mean of the probe over the last `span` seconds (trapezoids), or None."""
    if not wave:
        return None
    times, values = wave
    t_end = times[-1]
    area = 0.0
    for k in range(1, len(times)):
        a, b = max(times[k - 1], t_end - span), times[k]
        if b <= a:
            continue
        va = values[k - 1] + (values[k] - values[k - 1]) * (a - times[k - 1]) / (times[k] - times[k - 1])
        area += (va + values[k]) / 2 * (b - a)
    return area / span


def best_of_interleaved(tarvex, ngspice, path, deck, repeat, timeout):
    t = n = None
    for _ in range(repeat):
        rn = run_ngspice(ngspice, path, deck, 1, timeout)
        rt = run_tarvex(tarvex, path, deck, 1, timeout)
        n = rn if n is None or (rn.wall and n.wall and rn.wall < n.wall) or rn.error else n
        t = rt if t is None or (rt.wall and t.wall and rt.wall < t.wall) or rt.error else t
    return t, n


def main(argv):
    parsed = parse_bench_args(argv, "buck_converter_bench",
                              "Transient benchmark of Tarvex against ngspice (buck converter with a switch).",
                              "tarvex-buck-converter-bench.")
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    cycles = 1000 if args.quick else 10000
    rows = []
    for deck in (buck_deck(cycles), buck_deck(cycles, tmax=0.2e-6)):
        path = write_deck(deck, out_dir)
        print(f"buck_converter_bench: {deck.name} ...", file=sys.stderr, flush=True)
        t, n = best_of_interleaved(tarvex, ngspice, path, deck, args.repeat, args.timeout)
        rows.append((deck, t, n))

    print_heading("Buck converter benchmark", tarvex, ngspice, args.repeat, "interleaved run(s)")
    print()
    print("| Deck | Cycles | Simulated | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          "| Tarvex accepted / rejected | ngspice accepted / rejected | Mean V(out) Tarvex | Mean V(out) ngspice |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for deck, t, n in rows:
        ratio = cell_ratio(t, n)
        mt, mn = tail_mean(t.wave), tail_mean(n.wave)
        print(f"| {deck.name} | {deck.sections} | {deck.tstop * 1e3:.4g} ms "
              f"| {cell_wall(t)} | {cell_wall(n)} "
              f"| {ratio} | {cell_steps(t)} | {cell_steps(n)} | {'—' if mt is None else f'{mt:.4f} V'} "
              f"| {'—' if mn is None else f'{mn:.4f} V'} |")
    print_failures(rows)
    return finish_report(rows, out_dir)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
