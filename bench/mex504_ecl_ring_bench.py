#!/usr/bin/env python3
"""ECL ring oscillator benchmark: the Mextram transistor against the Gummel-Poon one
in the same 31-stage ring.

Each stage is an emitter-coupled pair (input against the reference -1.3 V, a 3k
tail to -5.2 V, 600 Ohm collector loads) with an emitter follower (3k to -5.2 V)
driving the next stage; 31 inverting stages oscillate. The two decks differ only in
their model card: a Mextram 504 card (level=504, defaults but for the capacitances
and transit times given) and a Gummel-Poon card of the same saturation current, gain,
resistances and capacitances. The transient runs for about ten periods with Tarvex's
own step control. The table gives the wall time (best of --repeat runs), the Newton
iterations and accepted time points from the log, and the oscillation period (mean
spacing of the rising crossings of V(o0) through -1.2 V after the first two).

    bench/mex504_ecl_ring_bench.py [--tarvex PATH] [--stages N] [--repeat N] [--keep DIR]

Standard library only; needs a built build/app/batch/tarvex (or --tarvex).
"""
import argparse
import os
import re
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MODELS = {
    "Mextram 504": ".model qn npn(level=504 is=2.2e-17 bf=215 cje=73f cjc=78f cjs=0 taue=2p taub=4.2p "
                   "tepi=41p taur=520p)",
    "Gummel-Poon": ".model qn npn(is=2.2e-17 bf=215 br=7 rb=41 re=5 rc=12 cje=73f vje=0.95 mje=0.4 cjc=78f "
                   "vjc=0.68 mjc=0.5 tf=47p tr=520p vaf=44 var=2.5 ikf=0.1)",
}


def ring_deck(stages, model):
    lines = [f"ECL ring oscillator, {stages} stages", "vee vee 0 -5.2", "vbb vbb 0 -1.3", model]
    for k in range(stages):
        i, o = f"o{k}", f"o{(k + 1) % stages}"
        lines += [
            f"qa{k} ca{k} {i} e{k} qn", f"qb{k} cb{k} vbb e{k} qn", f"rca{k} ca{k} 0 600", f"rcb{k} cb{k} 0 600",
            f"re{k} e{k} vee 3k", f"qf{k} 0 ca{k} {o} qn", f"rf{k} {o} vee 3k",
        ]
    tstop = stages * 3e-9
    lines += [".ic v(o0)=-1.6", ".save V(o0)", f".tran 5p {tstop:.6g}", ".end"]
    return "\n".join(lines) + "\n"


def read_raw_ascii(path, name):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-16-le", errors="ignore") if data[:2] != b"Ti" else data.decode("latin-1")
    return text


def period_of(times, values, level=-1.2, skip=2):
    rises = []
    for k in range(1, len(values)):
        if values[k - 1] < level <= values[k]:
            a = (level - values[k - 1]) / (values[k] - values[k - 1])
            rises.append(times[k - 1] + a * (times[k] - times[k - 1]))
    rises = rises[skip:]
    if len(rises) < 2:
        return float("nan")
    return (rises[-1] - rises[0]) / (len(rises) - 1)


def parse_ascii_raw(path):
    text = read_raw_ascii(path, "V(o0)")
    lines = text.replace("\r", "").split("\n")
    nvars = int(next(l for l in lines if l.lower().startswith("no. variables:")).split(":")[1])
    start = next(i for i, l in enumerate(lines) if l.lower().startswith("values:")) + 1
    rows = []
    cur = []
    for l in lines[start:]:
        words = l.split()
        if not words:
            continue
        cur.append(float(words[-1]))
        if len(cur) == nvars:
            rows.append(cur)
            cur = []
    return [r[0] for r in rows], [r[1] for r in rows]


def log_value(text, key):
    m = re.search(re.escape(key) + r"\s*=\s*(\S+)", text)
    return m.group(1) if m else "?"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tarvex", default=os.path.join(ROOT, "build", "app", "batch", "tarvex"))
    ap.add_argument("--stages", type=int, default=31)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--keep", default=None)
    args = ap.parse_args()
    folder = args.keep or tempfile.mkdtemp(prefix="ecl_ring_")
    os.makedirs(folder, exist_ok=True)
    print(f"| model | stages | wall (s) | Newton iterations | time points | period (ns) |")
    print(f"|---|---|---|---|---|---|")
    for label, model in MODELS.items():
        stem = os.path.join(folder, "mextram" if label.startswith("M") else "gummel_poon")
        with open(stem + ".cir", "w") as f:
            f.write(ring_deck(args.stages, model))
        best = float("inf")
        for _ in range(args.repeat):
            t0 = time.perf_counter()
            subprocess.run([args.tarvex, "-ascii", "-b", stem + ".cir"], check=True, cwd=folder,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            best = min(best, time.perf_counter() - t0)
        log = open(stem + ".log", "rb").read().decode("utf-16-le", errors="ignore")
        if "totiter" not in log:
            log = open(stem + ".log", "rb").read().decode("latin-1").replace("\x00", "")
        times, values = parse_ascii_raw(stem + ".raw")
        period = period_of(times, values)
        print(f"| {label} | {args.stages} | {best:.3f} | {log_value(log, 'totiter')} | "
              f"{log_value(log, 'tranpoints')} | {period * 1e9:.4f} |")


if __name__ == "__main__":
    main()
