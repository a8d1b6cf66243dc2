#!/usr/bin/env python3
"""AC and noise benchmark: Tarvex against ngspice on long RC ladders.

Writes the decks into an output folder, runs each deck in both simulators
(ngspice only as a black-box program for reference numbers), reads the first
plot of both waveform files and prints a Markdown table: wall times, their
ratio, the point counts, the waveform file sizes and the largest relative
difference of the compared quantity. The AC decks compare the far-end voltage
as a complex number (and its magnitude and phase); the noise decks compare
Tarvex's "onoise" with ngspice's output noise density ("onoise_spectrum"),
both in V/sqrt(Hz). bench/ac_noise_bench.sh installs ngspice and builds tarvex
first; this script needs nothing but the Python standard library.
"""

import argparse
import cmath
import math
import os
import shutil
import struct
import sys
import tempfile

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (RawError, finish_report, fmt_value, ngspice_failure, parse_bench_args, print_failures,
                        print_heading, read_raw_header, read_text_auto, remove, run_timed, tarvex_failure)

# ---------------------------------------------------------------- decks

# The sweep: 333 points a decade over three decades, 1000 points in all. The
# ladders' totals (10 kOhm, 1 nF) put the far end's corner near 1/(2 pi R C) =
# 16 kHz, inside the sweep; at 1 MHz the far end is down to about 1e-5, still far
# from the numbers' floor, so relative differences stay meaningful.
SWEEP = "dec 333 1k 1meg"
POINTS = 1000


class Deck:
    def __init__(self, name, kind, sections, text, probe):
        self.name = name          # file name without extension
        self.kind = kind          # "ac" or "noise"
        self.sections = sections
        self.text = text
        self.probe = probe        # far-end node, e.g. "n1000"
        self.tarvex_text = text   # the deck Tarvex runs, where it differs


def ladder_lines(n):
    r = 10e3 / n
    c = 1e-9 / n
    lines = [
        f"RC ladder, {n} sections of {fmt_value(r)} Ohm and {fmt_value(c)} F",
        "vin n0 0 dc 0 ac 1",
    ]
    for k in range(1, n + 1):
        lines.append(f"r{k} n{k - 1} n{k} {fmt_value(r)}")
        lines.append(f"c{k} n{k} 0 {fmt_value(c)}")
    return lines


def ac_deck(n):
    """The far-end voltage of an n-section ladder, the only vector saved.
    numdgt=7 asks Tarvex for doubles (complex plots are doubles anyway);
    ngspice ignores the options it does not know."""
    probe = f"n{n}"
    lines = ladder_lines(n) + [
        f".save V({probe})",
        ".options numdgt=7",
        f".ac {SWEEP}",
        ".end",
        "",
    ]
    return Deck(f"rc_ladder_ac_{n}", "ac", n, "\n".join(lines), probe)


def noise_deck(n):
    """Output noise at the far end of an n-section ladder, referred to vin.

    No .save line: a noise plot holds no node voltages, so `.save V(nN)` leaves
    nothing to save, and both simulators refuse it (Tarvex: "Bad .save request.",
    ngspice: "no data saved for Noise analysis"). Tarvex therefore writes one
    density per resistor beside gain, onoise and inoise; ngspice writes only
    onoise_spectrum and inoise_spectrum."""
    probe = f"n{n}"
    lines = ladder_lines(n) + [
        ".options numdgt=7",
        f".noise v({probe}) vin {SWEEP}",
        ".end",
        "",
    ]
    return Deck(f"rc_ladder_noise_{n}", "noise", n, "\n".join(lines), probe)


def noise_saved_deck(n):
    """The noise deck once more, with Tarvex's file cut down to "onoise".

    Tarvex applies one .save list to the bias-point plot it writes first and to
    the noise plot, and refuses a list that leaves either plot empty; so the list
    names the far-end node (for the bias point) and V(onoise) (for the noise
    plot). ngspice refuses that list, so it runs the plain noise deck. The row
    shows how much of Tarvex's noise time goes into writing one column per
    resistor."""
    deck = noise_deck(n)
    deck.name = f"rc_ladder_noise_saved_{n}"
    deck.tarvex_text = deck.text.replace(".options numdgt=7", f".save V({deck.probe}) V(onoise)\n.options numdgt=7")
    return deck


def op_deck(n):
    """The same ladder with a bias point only: the wall time of reading the deck,
    setting the circuit up and writing the bias-point file, which the sweeps'
    wall times include; subtracting it leaves the sweep itself."""
    lines = ladder_lines(n) + [f".save V(n{n})", ".op", ".end", ""]
    return Deck(f"rc_ladder_op_{n}", "op", n, "\n".join(lines), f"n{n}")


def deck_set(quick):
    sizes = (100, 1000) if quick else (1000, 10000)
    return [maker(n) for n in sizes for maker in (op_deck, ac_deck, noise_deck, noise_saved_deck)]


# ---------------------------------------------------------------- waveform files


def read_plot(path, wanted):
    """Reads the first plot of a SPICE waveform file and returns
    (frequencies, {name: values}) for the variables named in `wanted` (matched
    without regard to case); values are complex in a complex plot.

    Handles 8-bit (ngspice) and 16-bit little-endian (Tarvex) headers and binary
    or text values. In a binary complex plot every value is two 8-byte doubles;
    the scale is either complex as well or one double, which the byte count tells.
    In a binary real plot every value is a double, except in a 16-bit file
    without the "double" flag, where all but the scale are 4-byte floats."""
    wide, kind, names, fields, nvars, npoints, body = read_raw_header(path)
    enc = "utf-16-le" if wide else "latin-1"
    names = names[:nvars]
    if len(names) != nvars:
        raise RawError(f"{path}: {len(names)} variables listed, header says {nvars}")
    flags = fields.get("flags", "").lower().split()
    cplx = "complex" in flags
    index = {}
    for want in wanted:
        hits = [j for j, nm in enumerate(names) if nm.lower() == want.lower()]
        if not hits:
            raise RawError(f"{path}: no vector {want} (has {', '.join(names[:6])})")
        index[want] = hits[0]

    rows = []
    if kind == "Binary:":
        if cplx:
            full = npoints * nvars * 16
            if len(body) >= full:
                fmt = "<" + "dd" * nvars
                for raw in struct.iter_unpack(fmt, body[:full]):
                    rows.append([complex(raw[2 * j], raw[2 * j + 1]) for j in range(nvars)])
            else:
                fmt = "<d" + "dd" * (nvars - 1)
                size = struct.calcsize(fmt)
                if len(body) < size * npoints:
                    raise RawError(f"{path}: {len(body)} bytes of values, {size * npoints} expected")
                for raw in struct.iter_unpack(fmt, body[:size * npoints]):
                    rows.append([raw[0]] + [complex(raw[2 * j - 1], raw[2 * j]) for j in range(1, nvars)])
        else:
            mixed = wide and "double" not in flags
            fmt = "<d" + ("f" if mixed else "d") * (nvars - 1)
            size = struct.calcsize(fmt)
            if len(body) < size * npoints:
                raise RawError(f"{path}: {len(body)} bytes of values, {size * npoints} expected")
            rows = [list(r) for r in struct.iter_unpack(fmt, body[:size * npoints])]
    else:
        # Text values: "index value" then one value a line; a complex value is "re,im".
        tokens = body.decode(enc).split()
        pos = 0
        for _ in range(npoints):
            if pos + nvars + 1 > len(tokens):
                raise RawError(f"{path}: fewer values than {npoints} points")
            row = []
            for tok in tokens[pos + 1:pos + 1 + nvars]:
                if "," in tok:
                    re_, im = tok.split(",", 1)
                    row.append(complex(float(re_), float(im)))
                else:
                    row.append(float(tok))
            rows.append(row)
            pos += nvars + 1
    freqs = [r[0].real if isinstance(r[0], complex) else r[0] for r in rows]
    return freqs, {w: [r[j] for r in rows] for w, j in index.items()}, nvars


# ---------------------------------------------------------------- comparison

# The Boltzmann constants of the two noise densities: Tarvex's (CODATA 1998) and
# the one ngspice's densities show (CODATA 2014), read off as the constant ratio
# of the two "onoise" curves, which is exactly sqrt of their quotient at every
# frequency. The table gives the noise difference both as computed and with
# ngspice's density rescaled to Tarvex's constant, which leaves the numerics.
K_TARVEX = 1.3806503e-23
K_NGSPICE = 1.38064852e-23


def pair_points(fa, fb):
    """Index pairs of equal frequencies (relative 1e-9) of two sweeps."""
    pairs, j = [], 0
    for i, f in enumerate(fa):
        while j < len(fb) and fb[j] < f * (1 - 1e-9):
            j += 1
        if j < len(fb) and abs(fb[j] - f) <= 1e-9 * abs(f):
            pairs.append((i, j))
    return pairs


def compare(deck, t, n):
    """Largest relative differences of Tarvex's values against ngspice's.
    Returns a dict of (difference, frequency) entries and the paired count."""
    pairs = pair_points(t.freqs, n.freqs)
    out = {"paired": len(pairs)}
    worst = {}

    def keep(key, d, f):
        if key not in worst or d > worst[key][0]:
            worst[key] = (d, f)

    for i, j in pairs:
        a, b, f = t.values[i], n.values[j], t.freqs[i]
        if deck.kind == "ac":
            keep("complex", abs(a - b) / abs(b) if b else abs(a - b), f)
            keep("magnitude", abs(abs(a) - abs(b)) / abs(b) if b else abs(a), f)
            dphi = math.degrees(abs(cmath.phase(a / b))) if a and b else 0.0
            keep("phase", dphi, f)
        else:
            keep("relative", abs(a - b) / abs(b) if b else abs(a - b), f)
            b *= math.sqrt(K_TARVEX / K_NGSPICE)
            keep("rescaled", abs(a - b) / abs(b) if b else abs(a - b), f)
    out.update(worst)
    return out


# ---------------------------------------------------------------- runs


class Result:
    def __init__(self):
        self.wall = None          # best wall time over the repeats, seconds
        self.freqs = None
        self.values = None        # far-end voltage (complex) or output noise density
        self.columns = None       # variables in the first plot
        self.size = None          # bytes of the waveform file
        self.error = None


def target(deck, simulator):
    if deck.kind == "ac":
        return f"V({deck.probe})"
    return "onoise" if simulator == "tarvex" else "onoise_spectrum"


def read_result(res, raw, deck, simulator):
    if deck.kind == "op":
        return
    try:
        name = target(deck, simulator)
        if simulator == "tarvex" and deck.kind == "noise":
            # Tarvex names noise vectors V(onoise); take either spelling.
            try:
                freqs, vals, nvars = read_plot(raw, ["V(onoise)"])
                name = "V(onoise)"
            except RawError:
                freqs, vals, nvars = read_plot(raw, [name])
        else:
            freqs, vals, nvars = read_plot(raw, [name])
        res.freqs, res.values, res.columns = freqs, vals[name], nvars
        res.size = os.path.getsize(raw)
    except (OSError, RawError) as e:
        res.error = f"waveform file: {e}"


def run_tarvex(binary, deck_path, deck, repeat, timeout):
    res = Result()
    base = os.path.splitext(deck_path)[0]
    raw, log, out = base + ".raw", base + ".log", base + ".tarvex.out"
    for _ in range(repeat):
        # A stale file from an earlier run must never stand in for this one.
        remove(raw, log)
        status, seconds = run_timed([binary, "-b", deck_path], os.path.dirname(deck_path), out, timeout)
        if status != 0:
            res.error = tarvex_failure(status, log, out, timeout)
            return res
        res.wall = seconds if res.wall is None else min(res.wall, seconds)
    read_result(res, raw, deck, "tarvex")
    return res


def run_ngspice(binary, deck_path, deck, repeat, timeout):
    res = Result()
    base = os.path.splitext(deck_path)[0]
    raw, out = base + ".ngspice.raw", base + ".ngspice.out"
    env = dict(os.environ)
    env.pop("SPICE_ASCIIRAWFILE", None)
    for _ in range(repeat):
        remove(raw)
        status, seconds = run_timed([binary, "-b", "-r", raw, deck_path], os.path.dirname(deck_path), out, timeout,
                                    env)
        if status != 0 or not os.path.exists(raw):
            res.error = ngspice_failure(status, read_text_auto(out), timeout)
            return res
        res.wall = seconds if res.wall is None else min(res.wall, seconds)
    read_result(res, raw, deck, "ngspice")
    return res


# ---------------------------------------------------------------- report


def fmt_freq(f):
    for scale, unit in ((1e9, "GHz"), (1e6, "MHz"), (1e3, "kHz")):
        if f >= scale:
            return f"{f / scale:.4g} {unit}"
    return f"{f:.4g} Hz"


def fmt_size(b):
    for scale, unit in ((2**20, "MiB"), (2**10, "KiB")):
        if b >= scale:
            return f"{b / scale:.1f} {unit}"
    return f"{b} B"


def report(rows, tarvex, ngspice, repeat, title="AC and noise benchmark", size_label="Sections"):
    print_heading(title, tarvex, ngspice, repeat,
                  machine_note=f"; load average {' '.join(f'{x:.1f}' for x in os.getloadavg())}")
    print()
    print(f"| Deck | {size_label} | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice | Ratio net of the .op run "
          "| Points Tarvex / ngspice | Columns Tarvex / ngspice | File Tarvex / ngspice "
          "| Largest relative difference |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    notes = []
    setup = {}
    for deck, t, n in rows:
        if deck.kind == "op" and not t.error and not n.error:
            setup[deck.sections] = (t.wall, n.wall)
    for deck, t, n in rows:
        ok = not t.error and not n.error
        ratio = f"{t.wall / n.wall:.2f}" if ok and t.wall and n.wall else "—"
        net = "—"
        if ok and deck.kind != "op" and deck.sections in setup:
            ts, ns = setup[deck.sections]
            if t.wall > ts and n.wall > ns:
                net = f"{(t.wall - ts) / (n.wall - ns):.2f}"
        points = columns = size = diff = "—"
        if ok and deck.kind != "op":
            points = f"{len(t.freqs)} / {len(n.freqs)}"
            columns = f"{t.columns} / {n.columns}"
            size = f"{fmt_size(t.size)} / {fmt_size(n.size)}"
            c = compare(deck, t, n)
            if c["paired"] == 0:
                diff = "no common frequencies"
            elif deck.kind == "ac":
                d, f = c["complex"]
                dm, fm = c["magnitude"]
                dp, fp = c["phase"]
                diff = (f"V({deck.probe}): {d:.2e} at {fmt_freq(f)} (magnitude {dm:.2e} at {fmt_freq(fm)}, "
                        f"phase {dp:.2e} deg at {fmt_freq(fp)})")
            else:
                d, f = c["relative"]
                dr, fr = c["rescaled"]
                diff = (f"onoise: {d:.2e} at {fmt_freq(f)} (ngspice rescaled to Tarvex's Boltzmann constant: "
                        f"{dr:.2e} at {fmt_freq(fr)})")
            if ok and c["paired"] != max(len(t.freqs), len(n.freqs)):
                notes.append(f"- {deck.name}: only {c['paired']} frequencies are common to both runs")
        print(f"| {deck.name} | {deck.sections} | {f'{t.wall:.3f}' if not t.error else 'failed'} "
              f"| {f'{n.wall:.3f}' if not n.error else 'failed'} | {ratio} | {net} | {points} | {columns} | {size} "
              f"| {diff} |")
    print_failures(rows, "Notes:", notes)


def run_deck(tool, tarvex, ngspice, deck, out_dir, repeat, timeout):
    """The deck written into out_dir (Tarvex's text beside it as <name>.tarvex.cir where
    it differs) and run in ngspice, then in Tarvex; (Tarvex's result, ngspice's result)."""
    path = os.path.join(out_dir, deck.name + ".cir")
    with open(path, "w") as f:
        f.write(deck.text)
    tarvex_path = path
    if deck.tarvex_text != deck.text:
        tarvex_path = os.path.join(out_dir, deck.name + ".tarvex.cir")
        with open(tarvex_path, "w") as f:
            f.write(deck.tarvex_text)
    print(f"{tool}: {deck.name}: ngspice ...", file=sys.stderr, flush=True)
    n = run_ngspice(ngspice, path, deck, repeat, timeout)
    print(f"{tool}: {deck.name}: tarvex ...", file=sys.stderr, flush=True)
    t = run_tarvex(tarvex, tarvex_path, deck, repeat, timeout)
    return t, n


def main(argv):
    parsed = parse_bench_args(argv, "ac_noise_bench",
                              "AC and noise benchmark of Tarvex against ngspice (RC ladders).",
                              "tarvex-ac-noise-bench.")
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed

    rows = []
    for deck in deck_set(args.quick):
        rows.append((deck, *run_deck("ac_noise_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)))

    report(rows, tarvex, ngspice, args.repeat)
    return finish_report(rows, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
