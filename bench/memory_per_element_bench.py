#!/usr/bin/env python3
"""Peak memory of a batch run per circuit element.

Writes two decks per size and runs each as `tarvex -b deck.cir`:
  - flat_op_N: a 1 V source into a chain of N 1 Ohm resistors closed by a load,
    `.op` with no `.save` card, so that the run keeps every node voltage and
    device current of the plot (the largest output set-up a circuit can have);
  - rc_tran_N: N/2 RC sections (N elements) driven by a pulse, a short `.tran`
    saving the far end only, so that the figure is the circuit's own.
The table gives the peak resident size of the run (the kernel's maximum RSS of
the child, in bytes) over the element count. Tarvex only; Python 3 standard
library; exit status 1 when a run failed.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time


def flat_op_deck(n):
    lines = [f"* chain of {n} resistors", "V1 n0 0 1"]
    lines += [f"R{k} n{k - 1} n{k} 1" for k in range(1, n + 1)]
    lines += [f"Rload n{n} 0 1", ".op", ".end"]
    return "\n".join(lines) + "\n"


def rc_tran_deck(n):
    sections = n // 2
    lines = [f"* rc ladder of {sections} sections", "V1 n0 0 PULSE(0 1 0 1n 1n 1u 2u)"]
    for k in range(1, sections + 1):
        lines.append(f"R{k} n{k - 1} n{k} 1")
        lines.append(f"C{k} n{k} 0 1p")
    lines += [f".save V(n{sections})", ".tran 1n 5n", ".end"]
    return "\n".join(lines) + "\n"


def peak_rss(cmd, cwd):
    """Runs cmd alone in a child and returns (status, seconds, peak RSS in bytes)."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execv(cmd[0], cmd)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), time.monotonic() - start, usage.ru_maxrss * 1024


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", type=int, nargs="+", default=[100000, 1000000])
    parser.add_argument("--tarvex", default=os.path.join(here, "..", "build", "app", "batch", "tarvex"))
    parser.add_argument("--out", help="folder for the decks and results (default: a temporary one)")
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="tarvex-memory-")
    os.makedirs(out, exist_ok=True)
    tarvex = os.path.abspath(args.tarvex)
    print("| Deck | Elements | Peak RSS (MiB) | Bytes per element | Wall (s) |")
    print("|---|---:|---:|---:|---:|")
    failed = False
    for n in args.sizes:
        for name, text in ((f"flat_op_{n}", flat_op_deck(n)), (f"rc_tran_{n}", rc_tran_deck(n))):
            path = os.path.join(out, name + ".cir")
            with open(path, "w") as f:
                f.write(text)
            status, seconds, rss = peak_rss([tarvex, "-b", path], out)
            elements = n + 1
            if status != 0:
                failed = True
                print(f"| {name} | {elements} | failed ({status}) | | |")
                continue
            print(f"| {name} | {elements} | {rss / 2**20:.1f} | {rss / elements:.0f} | {seconds:.2f} |")
            sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
