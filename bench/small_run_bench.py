#!/usr/bin/env python3
"""The fixed costs of small batch runs against ngspice: a trivial operating point
(program start, deck, set-up, solve, log and waveform file) and the operating
points of flat resistor chains of 10^4 and 10^5 elements.

Each deck runs as `tarvex -b deck.cir` and `ngspice -b deck.cir`, the two in turn
(A B A B ...) after one warm-up run of each, both on the same processors (--cpus,
default: the ones this script may use). The table gives the median wall time of
each program, the median of the per-pair ratios, and the median of each run's
minor page faults and processor time, which depend much less on the machine's
load than the wall time does. Python 3 standard library only; exit status 1
when a run failed.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # importing the neighbours must not leave a cache in bench/
from op_chain_bench import chain_deck
from tran_bench import machine_line, ngspice_version, wait_killing_at

TRIVIAL_DECK = "trivial operating point\nV1 1 0 1\nR1 1 0 1k\n.op\n.end\n"


def cases(quick):
    sizes = (1000,) if quick else (10000, 100000)
    yield "trivial `.op` (start-up)", "trivial.cir", TRIVIAL_DECK
    for n in sizes:
        yield f"flat resistor `.op`, {n}", f"op_chain_{n}.cir", chain_deck(n)


def run_once(cmd, cwd, timeout):
    """(exit status or None on timeout, wall seconds, processor seconds, minor faults)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    status, usage = wait_killing_at(proc, timeout)
    return status, time.perf_counter() - start, usage.ru_utime + usage.ru_stime, usage.ru_minflt


def measure(tarvex, ngspice, folder, deck, repeat, timeout):
    commands = ([tarvex, "-b", deck], [ngspice, "-b", deck])
    runs = ([], [])
    failed = False
    for round_ in range(repeat + 1):
        for k, cmd in enumerate(commands):
            status, wall, cpu, faults = run_once(cmd, folder, timeout)
            failed = failed or status != 0
            if round_ > 0:  # the first round warms the file cache
                runs[k].append((wall, cpu, faults))
    return runs, failed


def median(values):
    return statistics.median(values) if values else float("nan")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tarvex", default=os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                                         "build", "app", "batch", "tarvex"))
    parser.add_argument("--ngspice", default="ngspice")
    parser.add_argument("--repeat", type=int, default=5, help="counted runs of each program per deck")
    parser.add_argument("--cpus", default="", help="processors for both programs, e.g. 13,14")
    parser.add_argument("--quick", action="store_true", help="the trivial deck and a chain of 10^3")
    parser.add_argument("--out", default="", help="folder for the decks (default: a new temporary folder)")
    parser.add_argument("--timeout", type=float, default=600, help="seconds one run may take")
    args = parser.parse_args(argv)

    if args.cpus:
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    cpus = ",".join(str(c) for c in sorted(os.sched_getaffinity(0)))
    folder = args.out or tempfile.mkdtemp(prefix="small_run_bench_")
    os.makedirs(folder, exist_ok=True)
    tarvex = os.path.abspath(args.tarvex)

    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; {machine_line()}; load average "
          f"{' '.join(f'{x:.1f}' for x in os.getloadavg())}; processors {cpus}; ngspice "
          f"{ngspice_version(args.ngspice)}; median of {args.repeat} interleaved runs after one warm-up")
    print()
    print("| Case | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice | CPU Tarvex / ngspice (s) "
          "| Page faults Tarvex / ngspice |")
    print("|---|---:|---:|---:|---:|---:|")
    failures = []
    for title, name, text in cases(args.quick):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
        (a, b), failed = measure(tarvex, args.ngspice, folder, name, args.repeat, args.timeout)
        if failed:
            failures.append(title)
        ratio = median([x[0] / y[0] for x, y in zip(a, b)])
        print(f"| {title} | {median([r[0] for r in a]):.4f} | {median([r[0] for r in b]):.4f} | {ratio:.2f} "
              f"| {median([r[1] for r in a]):.4f} / {median([r[1] for r in b]):.4f} "
              f"| {median([r[2] for r in a]):.0f} / {median([r[2] for r in b]):.0f} |")
        sys.stdout.flush()
    for title in failures:
        print(f"failed: {title} (a run did not end with status 0)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
