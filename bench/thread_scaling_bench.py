#!/usr/bin/env python3
"""Thread scaling of the parallel device load: one deck, several thread counts.

Writes two families of decks, each at the sizes asked for (10^4 and 10^5
devices by default): a chain of level-1 CMOS inverters (two MOSFETs a stage,
each stage loaded by 5 fF, the first driven by a pulse) and an array of
diodes, each fed from one sine source through its own resistor and loaded by
its own capacitor. Every deck runs a short transient with
`.options threads=N` for each N asked for (1, 2, 4 and 8 by default); the
runs of one deck alternate between the thread counts, round after round, so
that a change in the machine's load spreads over all of them. The table gives
the best wall time, the speed-up over one thread, the log's accepted and
rejected time points, its "Avg thread counts" line (clear / load / truncation
/ convergence) and the largest difference of the probe's waveform from the
one-thread run. --ngspice runs the same decks once in the Debian ngspice (as a
black box, for one reference time). Pin the whole script to the cores it may
use (taskset): the solver starts one worker per usable processor. Needs
nothing but the Python standard library.
"""

import argparse
import datetime
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (ACCEPT_RE, REJECT_RE, RawError, last_int, largest_difference, machine_line, read_text_auto,
                        remove, run_timed, waveform)
from ring_oscillator_bench import MODELS as MOS_MODELS, inverter_stage

THREADS_RE = re.compile(r"Avg thread counts:\s*([0-9./]+)")


class ScalingDeck:
    def __init__(self, name, devices, body, probe, tran):
        self.name = name
        self.devices = devices
        self.body = body      # every line but the options and the analysis
        self.probe = probe
        self.tran = tran

    def text(self, threads):
        return "\n".join(self.body + [f".save V({self.probe})",
                                      f".options acct plotwinsize=0 numdgt=7 threads={threads}",
                                      self.tran, ".end", ""])


def inverter_chain(devices, tstop):
    stages = devices // 2
    lines = [f"Chain of {stages} level-1 CMOS inverters", "vdd vdd 0 5",
             "vin n0 0 pulse(0 5 0.1n 0.2n 0.2n 2n 4.4n)"] + MOS_MODELS
    for k in range(stages):
        lines += inverter_stage(k, f"n{k}", f"n{k + 1}")
    # From zero initial values: the operating point of a long chain of high-gain
    # stages takes Newton and Gmin stepping longer than the transient itself.
    return ScalingDeck(f"inverters_{devices}", devices, lines, "n10", f".tran 10p {tstop} 0 5p uic")


def diode_array(devices, tstop):
    lines = [f"Array of {devices} diodes fed from one sine source", "vin in 0 sin(0 2 100meg)",
             ".model dmod d(is=1e-14 n=1.05 rs=5 cjo=0.5p vj=0.7 m=0.5 tt=0.1n)"]
    for k in range(devices):
        lines += [f"r{k} in a{k} {1000 + k % 7 * 100}", f"d{k} a{k} 0 dmod", f"c{k} a{k} 0 {1 + k % 5}p"]
    return ScalingDeck(f"diodes_{devices}", devices, lines, "a3", f".tran 0.1n {tstop} 0 25p")


class Run:
    def __init__(self):
        self.wall = None
        self.accepted = None
        self.rejected = None
        self.threads = None
        self.wave = None
        self.error = None


def run_once(binary, path, res, timeout, args_before=()):
    base = os.path.splitext(path)[0]
    raw, log = base + ".raw", base + ".log"
    remove(raw, log)
    status, seconds = run_timed(list(args_before) + [binary, "-b", path], os.path.dirname(path),
                                base + ".out", timeout)
    if status != 0:
        res.error = "timed out" if status is None else f"exit status {status}"
        return
    res.wall = seconds if res.wall is None else min(res.wall, seconds)
    text = read_text_auto(log)
    res.accepted = last_int(ACCEPT_RE, text)
    res.rejected = last_int(REJECT_RE, text)
    m = THREADS_RE.findall(text)
    res.threads = m[-1] if m else None


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--tarvex", default=os.path.join(root, "build", "app", "batch", "tarvex"))
    ap.add_argument("--ngspice", help="also run each deck once in this ngspice program (threads make no difference)")
    ap.add_argument("--out", help="folder for the decks and results (default: a new temporary folder)")
    ap.add_argument("--sizes", default="10000,100000", help="device counts, comma-separated")
    ap.add_argument("--threads", default="1,2,4,8", help="thread counts, comma-separated")
    ap.add_argument("--families", default="inverters,diodes")
    ap.add_argument("--repeat", type=int, default=1, help="rounds; the best wall time counts")
    ap.add_argument("--tstop-mos", default="2n", help="transient length of the inverter chains")
    ap.add_argument("--tstop-diode", default="10n", help="transient length of the diode arrays")
    ap.add_argument("--timeout", type=float, default=1800.0)
    args = ap.parse_args(argv)
    if not os.path.isfile(args.tarvex):
        print(f"thread_scaling_bench: the tarvex program was not found: {args.tarvex}", file=sys.stderr)
        return 2
    out_dir = os.path.abspath(args.out or tempfile.mkdtemp(prefix="tarvex_threads_"))
    os.makedirs(out_dir, exist_ok=True)
    sizes = [int(s) for s in args.sizes.split(",")]
    counts = [int(s) for s in args.threads.split(",")]
    decks = []
    for family in args.families.split(","):
        for n in sizes:
            decks.append(inverter_chain(n, args.tstop_mos) if family == "inverters" else diode_array(n, args.tstop_diode))

    print(f"Thread scaling, {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
    print(f"Machine: {machine_line()}; usable processors: {len(os.sched_getaffinity(0))}")
    print(f"Tarvex: {os.path.abspath(args.tarvex)}; best of {args.repeat} round(s)")
    print()
    print("| Deck | Devices | threads | Wall (s) | Speed-up | Accepted / rejected | Avg thread counts "
          "| Largest difference from 1 thread |")
    print("|---|---:|---:|---:|---:|---:|---|---:|")
    failed = False
    for deck in decks:
        paths = {}
        for c in counts:
            paths[c] = os.path.join(out_dir, f"{deck.name}_t{c}.cir")
            with open(paths[c], "w") as f:
                f.write(deck.text(c))
        runs = {c: Run() for c in counts}
        for _ in range(args.repeat):
            for c in counts:
                if not runs[c].error:
                    run_once(args.tarvex, paths[c], runs[c], args.timeout)
        for c in counts:
            try:
                runs[c].wave = waveform(os.path.splitext(paths[c])[0] + ".raw", deck.probe)
            except (OSError, RawError) as e:
                runs[c].error = runs[c].error or f"waveform file: {e}"
        base = runs.get(1)
        for c in counts:
            r = runs[c]
            if r.error:
                failed = True
                print(f"| {deck.name} | {deck.devices} | {c} | failed: {r.error} | | | | |")
                continue
            speed = f"{base.wall / r.wall:.2f}" if base and base.wall else "—"
            diff = "—"
            if base and base.wave and r.wave and c != 1:
                d = largest_difference(base.wave, r.wave)
                diff = f"{d[0]:.3g} V" if d else "—"
            print(f"| {deck.name} | {deck.devices} | {c} | {r.wall:.2f} | {speed} | {r.accepted} / {r.rejected} "
                  f"| {r.threads} | {diff} |", flush=True)
        if args.ngspice and shutil.which(args.ngspice):
            n = Run()
            path = os.path.join(out_dir, f"{deck.name}_ngspice.cir")
            with open(path, "w") as f:
                f.write(deck.text(1))
            base_name = os.path.splitext(path)[0]
            status, seconds = run_timed([args.ngspice, "-b", "-r", base_name + ".raw", path], out_dir,
                                        base_name + ".out", args.timeout)
            text = read_text_auto(base_name + ".out")
            steps = f"{last_int(ACCEPT_RE, text)} / {last_int(REJECT_RE, text)}"
            wall = f"{seconds:.2f}" if status == 0 else f"failed (status {status})"
            print(f"| {deck.name} (ngspice) | {deck.devices} | — | {wall} | | {steps} | | |", flush=True)
    print()
    print(f"Decks, waveform files and logs: {out_dir}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
