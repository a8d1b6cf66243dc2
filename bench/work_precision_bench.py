#!/usr/bin/env python3
"""Work against precision: Tarvex and ngspice at their default tolerances, each
measured against one converged reference.

For every transient case (an RC ladder, an LC ladder, the CMOS ring oscillator,
the diode bridges, the TXL board) the deck runs four times: in both simulators
as it stands, and in both again as the reference, the same deck with
`reltol=1e-6` and a largest step of `--ref-steps`-th of the simulated span (the
TXL board: its deck with a 1 ps largest step). The error of a default
run is its largest difference from Tarvex's reference (for the ring, the
relative error of its mean oscillation period, since a waveform that drifts in
phase differs by the full swing); the table also gives how far the two
references lie apart, which says how far the reference itself can be trusted.
A speed figure counts only where the error is equal or smaller. With
`--ceilings` each case runs once more in both programs at each of those
multiples of ngspice's step ceiling, and a second table gives, for one error
level (ngspice's at its default), the fastest run of each program that is at
least that accurate: the time each takes to reach the same error. With
`--trtols` both programs run once more at each of those truncation-error
tolerances (Tarvex's default is 2, ngspice's 7), as they stand and at each ceiling,
and those runs count in that table too. --cpus pins
both programs to the given processors. ngspice runs only as a black-box
program. bench/work_precision_bench.sh installs ngspice and builds tarvex
first; this script needs nothing but the Python standard library.
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (Deck, cell_ratio, cell_wall, finish_report, largest_difference, parse_bench_args,
                        print_failures, print_heading, rc_ladder, rlc_ladder, run_ngspice, run_tarvex, write_deck)
from diode_bridge_bench import bridge_deck
from lossy_lines_bench import SECTIONS as TXL_SECTIONS, board_deck
from ring_oscillator_bench import mean_period, ring_deck

# Blanks within the line only: a line's end is no separator, or a .tran card of two
# fields would take the next line (".end") for its third.
TRAN_RE = re.compile(r"^\.tran[ \t]+(\S+)[ \t]+(\S+)(?:[ \t]+\S+(?:[ \t]+\S+)?)?[ \t]*$", re.I | re.M)


SCALE = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "k": 1e3}


def spice_number(text):
    """A number as the decks here write it: plain, or with one scale letter."""
    m = re.fullmatch(r"([-+0-9.eE]+)([fpnumk]?)", text.lower())
    if not m:
        raise ValueError(f"not a number: {text}")
    return float(m.group(1)) * SCALE.get(m.group(2), 1.0)


def with_largest_step(deck, suffix, tmax, options=""):
    """The deck with its .tran line given a largest step of tmax (and more options)."""
    text, hits = TRAN_RE.subn(lambda m: f".tran {m.group(1)} {m.group(2)} 0 {tmax:.6g}", deck.text)
    if hits != 1:
        raise ValueError(f"{deck.name}: expected one .tran line")
    if options:
        text = text.replace("\n.end\n", f"\n.options {options}\n.end\n")
    return Deck(deck.name + suffix, deck.sections, text, deck.probe, deck.tstop)


def with_options(deck, suffix, options):
    """The deck with one more .options line."""
    return Deck(deck.name + suffix, deck.sections, deck.text.replace("\n.end\n", f"\n.options {options}\n.end\n"),
                deck.probe, deck.tstop)


def reference_deck(deck, steps):
    """The deck with reltol=1e-6 and a largest step of tstop/steps."""
    return with_largest_step(deck, "_ref", deck.tstop / steps, "reltol=1e-6")


def ngspice_ceiling_deck(deck):
    """The deck with the largest step ngspice takes by default given to both
    (the print step or a fiftieth of the span, whichever is smaller): the same
    step rule in both, so that what differs is the step control below it."""
    tstep = spice_number(TRAN_RE.search(deck.text).group(1))
    return with_largest_step(deck, "_tmax", min(tstep, deck.tstop / 50))


CASE_NAMES = ("rc", "rlc", "ring", "bridge", "txl")


# The TXL board's reference: the deck at a 1 ps largest step and its own
# tolerances. The line's response comes apart at reltol=1e-6 or steps far below
# a picosecond (in both programs), while 1 ps and 2 ps agree within a few mV.
TXL_REF_STEP = 1e-12


def txl_case(nets, tstop):
    deck = board_deck(nets, TXL_SECTIONS, "y", tstop)
    return deck, "wave", with_largest_step(deck, "_ref", TXL_REF_STEP)


def case_set(quick, bridges=None, names=CASE_NAMES):
    """(deck, metric, reference) of the cases named; the metric is "wave" or "period", the
    reference None where it is the deck itself at reltol=1e-6 and a small largest step."""
    if quick:
        cases = [(rc_ladder(100), "wave", None), (rlc_ladder(100), "wave", None), (ring_deck(11), "period", None),
                 (bridge_deck(bridges or 2, 20), "wave", None), txl_case(2, 40e-9)]
    else:
        cases = [(rc_ladder(1000), "wave", None), (rlc_ladder(1000), "wave", None),
                 (ring_deck(101), "period", None), (bridge_deck(bridges or 4, 100), "wave", None), txl_case(10, 400e-9)]
    return [case for name, case in zip(CASE_NAMES, cases) if name in names]


def ceiling_deck(deck, factor):
    """The deck with `factor` times ngspice's default step ceiling as its largest step."""
    tstep = spice_number(TRAN_RE.search(deck.text).group(1))
    return with_largest_step(deck, f"_tmax_x{factor:g}", factor * min(tstep, deck.tstop / 50))


def fastest_within(runs, target):
    """The fastest of (label, error, run) whose error is at most target: (label, error, run) or None."""
    good = [r for r in runs if r[1] is not None and r[1] <= target and r[2].wall is not None and not r[2].error]
    return min(good, key=lambda r: r[2].wall) if good else None


def print_equal_error(sweeps):
    """Per case: the error level of ngspice at its default, and the fastest run of
    each program (over the default, ngspice's ceiling and the sweep) at or below it."""
    print()
    print("The sweep: error and wall time (s) of each run.")
    print()
    print("| Case | Run | ngspice error | ngspice wall | Tarvex solution error | Tarvex wall | "
          "Tarvex written waveform error | Tarvex wall |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    for name, metric, _, ng, plain, shipped in sweeps:
        for (label, en, n), (_, ep, tp), (_, es, t) in zip(ng, plain, shipped):
            print(f"| {name} | {label} | {fmt_error(en, metric)} | {cell_wall(n)} | {fmt_error(ep, metric)} "
                  f"| {cell_wall(tp)} | {fmt_error(es, metric)} | {cell_wall(t)} |")
    print()
    print("At equal or better error: the target is ngspice's error at its default; each program's fastest run "
          "at or below it, among its default run, ngspice's ceiling, the swept ceilings and the swept tolerances "
          "(Tarvex's solution: plain trap; its written waveform: shipped settings).")
    print()
    print("| Case | Target error | ngspice: fastest (ceiling, error, wall s) | Tarvex solution: fastest "
          "| Tarvex / ngspice | Tarvex written waveform: fastest | Tarvex / ngspice |")
    print("|---|---:|---|---|---:|---|---:|")
    for name, metric, target, ng, plain, shipped in sweeps:
        if target is None:
            print(f"| {name} | — | — | — | — | — | — |")
            continue
        cells = []
        best_n = fastest_within(ng, target)
        for runs in (ng, plain, shipped):
            best = fastest_within(runs, target)
            cells.append(f"{best[0]}, {fmt_error(best[1], metric)}, {best[2].wall:.3f}" if best else "none")
        ratios = []
        for runs in (plain, shipped):
            best = fastest_within(runs, target)
            ratios.append(f"{best[2].wall / best_n[2].wall:.2f}" if best and best_n else "—")
        print(f"| {name} | {fmt_error(target, metric)} | {cells[0]} | {cells[1]} | {ratios[0]} | {cells[2]} "
              f"| {ratios[1]} |")


def error_of(run, ref, metric):
    """The run's error against the reference: volts (wave) or a relative period error; None when unknown."""
    if run.error or ref.error or not run.wave or not ref.wave:
        return None
    if metric == "period":
        p, q = mean_period(run.wave), mean_period(ref.wave)
        return abs(p - q) / q if p and q else None
    d = largest_difference(run.wave, ref.wave)
    return d[0] if d else None


def fmt_error(e, metric):
    if e is None:
        return "—"
    return f"{e * 100:.3g} %" if metric == "period" else f"{e * 1e3:.3g} mV"


def settings_env(out_dir, name, lines):
    """An environment whose Tarvex settings file holds `lines` and nothing else,
    so that no setting of the user's own changes what is measured."""
    home = os.path.join(out_dir, name)
    os.makedirs(os.path.join(home, "Tarvex"), exist_ok=True)
    with open(os.path.join(home, "Tarvex", "Tarvex.conf"), "w") as f:
        f.write("".join(line + "\n" for line in lines))
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = home
    return env


def run_all(programs, deck, out_dir, repeat, timeout):
    """ngspice, Tarvex as shipped and Tarvex with plain trapezoidal output, each on its own copy of the deck."""
    tarvex, ngspice, shipped, plain = programs
    print(f"work_precision_bench: {deck.name}: ngspice ...", file=sys.stderr, flush=True)
    n = run_ngspice(ngspice, write_deck(deck, out_dir), deck, repeat, timeout)
    print(f"work_precision_bench: {deck.name}: tarvex ...", file=sys.stderr, flush=True)
    t = run_tarvex(tarvex, write_deck(deck, out_dir), deck, repeat, timeout, shipped)
    tp = run_tarvex(tarvex, write_deck(deck, out_dir, "_plain"), deck, repeat, timeout, plain)
    return t, tp, n


def main(argv):
    def extra(ap):
        ap.add_argument("--ref-steps", type=int, default=100000,
                        help="the reference's largest step is the span over this (default 100000)")
        ap.add_argument("--ceilings", default="",
                        help="comma-separated multiples of ngspice's step ceiling to run both programs at as well, "
                             "for the table at equal error (e.g. 0.5,0.7,1.4,2)")
        ap.add_argument("--cases", default=",".join(CASE_NAMES),
                        help=f"comma-separated cases to run, of {', '.join(CASE_NAMES)} (default all)")
        ap.add_argument("--bridges", type=int, help="bridges of the diode bridge case (default 4; --quick 2)")
        ap.add_argument("--trtols", default="",
                        help="comma-separated truncation-error tolerances to run both programs at as well, for the "
                             "table at equal error (e.g. 4,7)")
        ap.add_argument("--cpus", default="", help="processors for both programs, e.g. 9,10")

    parsed = parse_bench_args(argv, "work_precision_bench",
                              "Error and time of Tarvex and ngspice at default tolerances against a converged "
                              "reference.", "tarvex-work-precision-bench.",
                              quick_help="small decks of every case, a smoke run", extra_args=extra)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed
    try:
        factors = [float(f) for f in args.ceilings.split(",") if f.strip()]
        trtols = [float(f) for f in args.trtols.split(",") if f.strip()]
        cpus = {int(c) for c in args.cpus.split(",") if c.strip()}
    except ValueError:
        print("work_precision_bench: --ceilings, --trtols or --cpus is not a list of numbers", file=sys.stderr)
        return 2
    if cpus:
        os.sched_setaffinity(0, cpus)
    names = [n.strip() for n in args.cases.split(",") if n.strip()]
    if any(n not in CASE_NAMES for n in names) or any(f <= 0 for f in factors + trtols) or (args.bridges or 1) < 1:
        print("work_precision_bench: unknown case, ceiling or tolerance not positive or no bridges", file=sys.stderr)
        return 2

    # The shipped settings smooth the written waveform of a trapezoidal run (the
    # "modified trap" choice); the plain-trap runs write the solution itself.
    programs = (tarvex, ngspice, settings_env(out_dir, "settings-shipped", []),
                settings_env(out_dir, "settings-plain-trap", ["ModifiedTrap=0"]))
    rows, failures, sweeps = [], [], []
    for base, metric, ref in case_set(args.quick, args.bridges, names):
        ref = ref or reference_deck(base, args.ref_steps)
        _, tr, nr = run_all(programs, ref, out_dir, 1, args.timeout)  # tr: Tarvex, plain trap
        failures.append((ref, tr, nr))
        ng, plain, shipped = [], [], []
        target = None
        stepped = [("default", base), ("ceiling x1", ngspice_ceiling_deck(base))] + \
            [(f"ceiling x{f:g}", ceiling_deck(base, f)) for f in factors]
        for label, deck in stepped + [(f"{label}, trtol={f:g}", with_options(deck, f"_trtol{f:g}", f"trtol={f:g}"))
                                      for f in trtols for label, deck in stepped]:
            t, tp, n = run_all(programs, deck, out_dir, args.repeat, args.timeout)
            if label in ("default", "ceiling x1"):
                rows.append((deck, metric, t, tp, n, tr, nr))
            if label == "default":
                target = error_of(n, tr, metric)
            ng.append((label, error_of(n, tr, metric), n))
            plain.append((label, error_of(tp, tr, metric), tp))
            shipped.append((label, error_of(t, tr, metric), t))
            failures += [(deck, t, n), (deck, tp, n)]
        if factors or trtols:
            sweeps.append((base.name, metric, target, ng, plain, shipped))

    print_heading("Work-precision benchmark", tarvex, ngspice, args.repeat,
                  f"run(s); references at reltol=1e-6 and a largest step of the span / {args.ref_steps} "
                  "(Tarvex, plain trap)")
    print("Tarvex runs with its shipped settings (modified trap: the written waveform smoothed) and with the plain "
          "trapezoidal choice (the solution as computed).")
    print()
    print("| Deck | Error measure | Tarvex error | Tarvex error, plain trap | ngspice error | Tarvex wall (s) "
          "| ngspice wall (s) | Tarvex / ngspice | Tarvex / ngspice accepted points | References apart |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for deck, metric, t, tp, n, tr, nr in rows:
        ratio = cell_ratio(t, n)
        points = f"{t.accepted} / {n.accepted}" if t.accepted and n.accepted else "—"
        measure = "period, relative" if metric == "period" else f"largest |V({deck.probe})| difference"
        print(f"| {deck.name} | {measure} | {fmt_error(error_of(t, tr, metric), metric)} "
              f"| {fmt_error(error_of(tp, tr, metric), metric)} | {fmt_error(error_of(n, tr, metric), metric)} "
              f"| {cell_wall(t)} | {cell_wall(n)} "
              f"| {ratio} | {points} | {fmt_error(error_of(nr, tr, metric), metric)} |")
    if sweeps:
        print_equal_error(sweeps)
    print_failures(failures)
    return finish_report(failures, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
