#!/usr/bin/env python3
"""Transient benchmark: Tarvex against ngspice on long RC and LC ladders.

Writes the decks into an output folder, runs each deck in both simulators
(ngspice only as a black-box program for reference numbers), reads both
waveform files and prints a Markdown table: wall times, their ratio, accepted
and rejected time points, and the largest difference of the ladder's output
voltage between the two runs. bench/tran_bench.sh installs ngspice and builds
tarvex first; this script needs nothing but the Python standard library.
"""

import argparse
import bisect
import datetime
import math
import os
import platform
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

# ---------------------------------------------------------------- decks


def fmt_value(x):
    """A number as a plain SPICE value both simulators read the same."""
    return f"{x:.6g}"


class Deck:
    def __init__(self, name, sections, text, probe, tstop):
        self.name = name          # file name without extension
        self.sections = sections
        self.text = text
        self.probe = probe        # node whose voltage is compared, e.g. "n1000"
        self.tstop = tstop


# Lines both simulators take: one probe saved (the full node set of a 10^4
# ladder would make waveform files of hundreds of megabytes), the statistics
# asked for (acct), and Tarvex's waveform written uncompressed in double
# precision (plotwinsize, numdgt), so that the comparison sees every accepted
# point as computed. ngspice ignores the options it does not know. With
# --save-all the .save line is left out: each simulator writes its default set
# (Tarvex every node voltage and device current, ngspice every node voltage and
# branch current).
SAVE_ALL = False


def traces_line():
    if SAVE_ALL:
        return "Traces: no .save line; each simulator writes its default set."
    return "Traces: the probe alone (.save)."


def save_lines(probe):
    return [] if SAVE_ALL else [f".save V({probe})"]


def tail_lines(probe, tstep, tstop):
    return save_lines(probe) + [
        ".options acct plotwinsize=0 numdgt=7",
        f".tran {fmt_value(tstep)} {fmt_value(tstop)}",
        ".end",
        "",
    ]


def rc_ladder(n):
    """n sections of series R and shunt C, open at the far end.

    The totals are kept at 10 kOhm and 1 nF whatever n is, so the line's
    diffusion time R*C = 10 us is the same for every size: the slowest mode has a
    time constant of 4/pi^2 * 10 us = 4 us, and the 20 us pulse lets the far end
    settle to within 1% before the pulse falls."""
    r = 10e3 / n
    c = 1e-9 / n
    tstop = 40e-6
    lines = [
        f"RC ladder, {n} sections of {fmt_value(r)} Ohm and {fmt_value(c)} F, pulse at the near end",
        "vin n0 0 PULSE(0 1 1u 100n 100n 20u 100u)",
    ]
    for k in range(1, n + 1):
        lines.append(f"r{k} n{k - 1} n{k} {fmt_value(r)}")
        lines.append(f"c{k} n{k} 0 {fmt_value(c)}")
    probe = f"n{n}"
    lines += tail_lines(probe, tstop / 1000, tstop)
    return Deck(f"rc_ladder_{n}", n, "\n".join(lines), probe, tstop)


def rlc_ladder(n):
    """n sections of series L and shunt C between a 50 Ohm source and a 50 Ohm load.

    L = 10 nH and C = 4 pF per section give a 50 Ohm line (sqrt(L/C)) with a
    delay of sqrt(L*C) = 0.2 ns per section, so the pulse reaches the load after
    n * 0.2 ns with half the source's amplitude. The 5 ns edges span 25 sections,
    well below the ladder's cut-off (2/sqrt(L*C) = 1e10 rad/s), so the edge
    arrives clean and the run shows the travel, not the ladder's ringing."""
    delay = n * 0.2e-9
    width = max(delay / 4, 20e-9)
    tstop = 2 * delay + 2 * width
    lines = [
        f"LC ladder, {n} sections of 10 nH and 4 pF, 50 Ohm source and load",
        f"vin in 0 PULSE(0 1 1n 5n 5n {fmt_value(width)} 1)",
        "rs in n0 50",
    ]
    for k in range(1, n + 1):
        lines.append(f"l{k} n{k - 1} n{k} 10n")
        lines.append(f"c{k} n{k} 0 4p")
    lines.append(f"rl n{n} 0 50")
    probe = f"n{n}"
    lines += tail_lines(probe, tstop / 1000, tstop)
    return Deck(f"rlc_ladder_{n}", n, "\n".join(lines), probe, tstop)


def deck_set(quick):
    if quick:
        return [rc_ladder(100), rc_ladder(1000), rlc_ladder(100)]
    return [rc_ladder(1000), rc_ladder(10000), rlc_ladder(1000)]


# ---------------------------------------------------------------- waveform files


class RawError(Exception):
    pass


def find_marker(data, marker, wide):
    """Offset just past the first header line that is exactly `marker`."""
    for candidate in (marker + "\n", marker + "\r\n"):
        token = candidate.encode("utf-16-le" if wide else "ascii")
        start = 0
        while True:
            i = data.find(token, start)
            if i < 0:
                break
            at_line_start = i == 0 or data[i - (2 if wide else 1):i] == ("\n".encode("utf-16-le" if wide else "ascii"))
            if (not wide or i % 2 == 0) and at_line_start:
                return i, i + len(token)
            start = i + 1
    return None


def read_raw_header(path):
    """The first plot of a SPICE waveform file up to its values, the header in 8-bit
    text (ngspice) or 16-bit little-endian text (Tarvex): (wide, kind, names, fields,
    nvars, npoints, body) with kind "Binary:" or "Values:", the variable names as
    listed, the header's fields by lower-case key (the first of a key that repeats),
    the variable and point counts, and the bytes after the kind's line."""
    with open(path, "rb") as f:
        data = f.read()
    if not data:
        raise RawError(f"{path} is empty")
    wide = len(data) > 1 and data[1] == 0
    found = None
    kind = None
    for marker in ("Binary:", "Values:"):
        hit = find_marker(data, marker, wide)
        if hit and (found is None or hit[0] < found[0]):
            found, kind = hit, marker
    if found is None:
        raise RawError(f"{path}: no 'Binary:' or 'Values:' line")
    header = data[:found[0]].decode("utf-16-le" if wide else "latin-1")
    body = data[found[1]:]

    fields = {}
    names = []
    in_vars = False
    for line in header.splitlines():
        if in_vars:
            parts = line.split()
            if len(parts) >= 2 and parts[0].isdigit():
                names.append(parts[1])
                continue
            in_vars = False
        if line.startswith("Variables:"):
            in_vars = True
            continue
        key, sep, value = line.partition(":")
        if sep and key.strip().lower() not in fields:
            fields[key.strip().lower()] = value.strip()
    try:
        nvars = int(fields["no. variables"])
        npoints = int(fields["no. points"])
    except (KeyError, ValueError):
        raise RawError(f"{path}: header without variable or point count")
    return wide, kind, names, fields, nvars, npoints, body


def read_raw(path):
    """Reads the first plot of a SPICE waveform file, real values only.

    Handles the header in 8-bit text (ngspice) or 16-bit little-endian text
    (Tarvex), and the values as text ("Values:") or binary ("Binary:"). In a
    binary file every value is an 8-byte double, except in a 16-bit file without
    the "double" flag, where all but the first value of a point are 4-byte
    floats. Returns (names, columns) with one list of floats per variable."""
    wide, kind, names, fields, nvars, npoints, body = read_raw_header(path)
    if len(names) != nvars:
        raise RawError(f"{path}: {len(names)} variables listed, header says {nvars}")
    flags = fields.get("flags", "").lower().split()
    if "complex" in flags:
        raise RawError(f"{path}: complex plot, a transient was expected")
    offset = float(fields.get("offset", "0") or 0)

    columns = [[] for _ in range(nvars)]
    if kind == "Binary:":
        mixed = wide and "double" not in flags
        fmt = "<d" + ("f" if mixed else "d") * (nvars - 1)
        size = struct.calcsize(fmt)
        if len(body) < size * npoints:
            raise RawError(f"{path}: {len(body)} bytes of values, {size * npoints} expected")
        for row in struct.iter_unpack(fmt, body[:size * npoints]):
            for j, v in enumerate(row):
                columns[j].append(v)
    else:
        text = body.decode("utf-16-le" if wide else "latin-1")
        tokens = text.split()
        if len(tokens) < npoints * (nvars + 1):
            raise RawError(f"{path}: {len(tokens)} values, {npoints * (nvars + 1)} expected")
        for p in range(npoints):
            base = p * (nvars + 1)
            for j in range(nvars):
                columns[j].append(float(tokens[base + 1 + j]))
    if offset:
        columns[0] = [t + offset for t in columns[0]]
    return names, columns


def probe_column(names, columns, probe, path):
    want = f"v({probe})".lower()
    for name, col in zip(names, columns):
        if name.lower() == want:
            return col
    raise RawError(f"{path}: no vector V({probe}) (has {', '.join(names[:6])})")


def waveform(path, probe):
    """(times, values) of the probe's voltage, ordered in time.

    A compressed Tarvex file marks a parabola's middle control point with a
    negative time; such a point is not on the curve and is left out (the decks
    switch compression off, so none is expected)."""
    names, columns = read_raw(path)
    values = probe_column(names, columns, probe, path)
    times = columns[0]
    pairs = [(t, v) for t, v in zip(times, values) if t >= 0 and not math.isnan(v)]
    return [t for t, _ in pairs], [v for _, v in pairs]


def interpolate(times, values, t):
    i = bisect.bisect_right(times, t)
    if i == 0:
        return values[0]
    if i >= len(times):
        return values[-1]
    t0, t1 = times[i - 1], times[i]
    if t1 == t0:
        return values[i]
    return values[i - 1] + (values[i] - values[i - 1]) * (t - t0) / (t1 - t0)


def largest_difference(a, b):
    """Largest |a - b| with b interpolated linearly onto a's time points inside
    the span both cover; returns (difference, time)."""
    ta, va = a
    tb, vb = b
    if not ta or not tb:
        return None
    lo, hi = max(ta[0], tb[0]), min(ta[-1], tb[-1])
    worst, at = 0.0, None
    for t, v in zip(ta, va):
        if t < lo or t > hi:
            continue
        d = abs(v - interpolate(tb, vb, t))
        if at is None or d > worst:
            worst, at = d, t
    return None if at is None else (worst, at)


# ---------------------------------------------------------------- runs


class Result:
    def __init__(self):
        self.wall = None          # best wall time over the repeats, seconds
        self.accepted = None
        self.rejected = None
        self.wave = None          # (times, values) of the probe
        self.error = None


ACCEPT_RE = re.compile(r"^\s*accept(?:ed timepoints)?\s*=\s*(\d+)", re.I | re.M)
REJECT_RE = re.compile(r"^\s*rejected(?: timepoints)?\s*=\s*(\d+)", re.I | re.M)


def last_int(pattern, text):
    hits = pattern.findall(text)
    return int(hits[-1]) if hits else None


def wait_killing_at(proc, timeout):
    """Waits for proc; returns (exit status, or None when the timeout killed it, resource usage).

    The wait blocks in wait4: a wait with a timeout polls in sleeps of up to
    50 ms, which would round every wall time up to the next poll. A timer kills
    the program at the timeout instead."""
    expired = threading.Event()

    def expire():
        expired.set()
        proc.kill()

    timer = threading.Timer(timeout, expire)
    timer.start()
    try:
        _, status, usage = os.wait4(proc.pid, 0)
    finally:
        timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    return (None if expired.is_set() else proc.returncode), usage


def run_timed(cmd, cwd, out_path, timeout, env=None):
    """Runs cmd with its output going to out_path; returns (status, seconds), status None on a timeout."""
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                env=env)
        status, _ = wait_killing_at(proc, timeout)
        return status, time.perf_counter() - start


def remove(*paths):
    for p in paths:
        try:
            os.remove(p)
        except FileNotFoundError:
            pass


def read_text_auto(path):
    """A log as text: Tarvex writes 16-bit little-endian text, ngspice 8-bit."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return ""
    if len(data) > 1 and data[1] == 0:
        return data.decode("utf-16-le", errors="replace")
    return data.decode("utf-8", errors="replace")


def run_tarvex(binary, deck_path, deck, repeat, timeout, env=None):
    res = Result()
    base = os.path.splitext(deck_path)[0]
    raw, log, out = base + ".raw", base + ".log", base + ".tarvex.out"
    for _ in range(repeat):
        # A stale file from an earlier run must never stand in for this one.
        remove(raw, log)
        status, seconds = run_timed([binary, "-b", deck_path], os.path.dirname(deck_path), out, timeout, env)
        if status != 0:
            res.error = tarvex_failure(status, log, out, timeout)
            return res
        res.wall = seconds if res.wall is None else min(res.wall, seconds)
    text = read_text_auto(log)
    res.accepted = last_int(ACCEPT_RE, text)
    res.rejected = last_int(REJECT_RE, text)
    try:
        res.wave = waveform(raw, deck.probe)
    except (OSError, RawError) as e:
        res.error = f"waveform file: {e}"
    return res


def tarvex_failure(status, log, out, timeout):
    if status is None:
        return f"timed out after {timeout:g} s"
    fatal = re.findall(r"Fatal Error:\s*(.*)", read_text_auto(log))
    if fatal:
        return fatal[-1].strip()
    tail = read_text_auto(out).strip().splitlines()
    return f"exit status {status}" + (f": {tail[-1].strip()}" if tail else "")


def ngspice_failure(status, text, timeout):
    """Why an ngspice run gave no waveform file: its timeout, or its status and first error line."""
    if status is None:
        return f"timed out after {timeout:g} s"
    errors = [l.strip() for l in text.splitlines() if "error" in l.lower()]
    return f"exit status {status}" + (f": {errors[0]}" if errors else "")


def run_ngspice(binary, deck_path, deck, repeat, timeout):
    res = Result()
    base = os.path.splitext(deck_path)[0]
    raw, out = base + ".ngspice.raw", base + ".ngspice.out"
    env = dict(os.environ)
    # Binary waveform file (doubles throughout); the reader takes either form.
    env.pop("SPICE_ASCIIRAWFILE", None)
    for _ in range(repeat):
        remove(raw)
        status, seconds = run_timed([binary, "-b", "-r", raw, deck_path], os.path.dirname(deck_path), out, timeout,
                                    env)
        text = read_text_auto(out)
        if status != 0 or not os.path.exists(raw):
            res.error = ngspice_failure(status, text, timeout)
            return res
        res.wall = seconds if res.wall is None else min(res.wall, seconds)
    res.accepted = last_int(ACCEPT_RE, text)
    res.rejected = last_int(REJECT_RE, text)
    try:
        res.wave = waveform(raw, deck.probe)
    except (OSError, RawError) as e:
        res.error = f"waveform file: {e}"
    return res


def interleaved_walls(commands, cwd, repeat, timeout):
    """Runs the commands in turn (A B A B ...) `repeat` times after one warm-up round; the wall
    times of each, or None when a run did not end with status 0."""
    walls = [[] for _ in commands]
    for round_ in range(repeat + 1):
        for k, cmd in enumerate(commands):
            status, seconds = run_timed(cmd, cwd, os.devnull, timeout)
            if status != 0:
                return None
            if round_ > 0:
                walls[k].append(seconds)
    return walls


def write_deck(deck, out_dir, suffix=""):
    """Writes the deck's text as out_dir/<name><suffix>.cir; returns its path."""
    path = os.path.join(out_dir, deck.name + suffix + ".cir")
    with open(path, "w") as f:
        f.write(deck.text)
    return path


def run_both(tool, tarvex, ngspice, deck, out_dir, repeat, timeout):
    """The deck written into out_dir and run in ngspice, then in Tarvex; (Tarvex's result, ngspice's result)."""
    path = write_deck(deck, out_dir)
    print(f"{tool}: {deck.name}: ngspice ...", file=sys.stderr, flush=True)
    n = run_ngspice(ngspice, path, deck, repeat, timeout)
    print(f"{tool}: {deck.name}: tarvex ...", file=sys.stderr, flush=True)
    t = run_tarvex(tarvex, path, deck, repeat, timeout)
    return t, n


# ---------------------------------------------------------------- report


def fmt_time(t):
    for scale, unit in ((1.0, "s"), (1e-3, "ms"), (1e-6, "us"), (1e-9, "ns")):
        if abs(t) >= scale:
            return f"{t / scale:.4g} {unit}"
    return f"{t / 1e-12:.4g} ps"


def cell_seconds(r):
    return f"{r.wall:.3f}" if r.wall is not None else "—"


def cell_wall(r):
    """A run's wall time for a table cell, or "failed"."""
    return cell_seconds(r) if not r.error else "failed"


def cell_ratio(t, n):
    """Tarvex's wall time over ngspice's for a table cell, "—" unless both runs succeeded."""
    return f"{t.wall / n.wall:.2f}" if t.wall and n.wall and not t.error and not n.error else "—"


def cell_steps(r):
    if r.error:
        return "failed"
    a = "?" if r.accepted is None else str(r.accepted)
    j = "?" if r.rejected is None else str(r.rejected)
    return f"{a} / {j}"


def machine_line():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{cpu}, {os.cpu_count()} hardware threads, {platform.system()} {platform.release()}"


def ngspice_version(binary):
    try:
        out = subprocess.run([binary, "-v"], capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL)
    except (OSError, subprocess.TimeoutExpired):
        return "?"
    m = re.search(r"ngspice-(\S+)", out.stdout + out.stderr)
    return m.group(1) if m else "?"


def print_heading(title, tarvex, ngspice, repeat, runs="run(s)", machine_note=""):
    """A report's first lines: its title with the date, the machine, both programs
    and how their wall times were taken ("the best of <repeat> <runs>.")."""
    print(f"{title}, {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC")
    print(f"Machine: {machine_line()}{machine_note}")
    print(f"Tarvex: {tarvex}; ngspice {ngspice_version(ngspice)}; wall times are the best of {repeat} {runs}.")


def report(rows, tarvex, ngspice, repeat):
    print_heading("Transient benchmark", tarvex, ngspice, repeat)
    print(traces_line())
    print()
    print("| Deck | Sections | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice "
          "| Tarvex accepted / rejected | ngspice accepted / rejected | Points Tarvex / ngspice "
          "| Largest difference at the far end |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for deck, t, n in rows:
        ratio = cell_ratio(t, n)
        points = "—"
        diff = "—"
        if t.wave and n.wave:
            points = f"{len(t.wave[0])} / {len(n.wave[0])}"
            # ngspice's waveform is interpolated onto Tarvex's time points.
            d = largest_difference(t.wave, n.wave)
            if d:
                diff = f"{d[0] * 1e3:.3g} mV at {fmt_time(d[1])}"
        print(f"| {deck.name} | {deck.sections} | {cell_wall(t)} "
              f"| {cell_wall(n)} | {ratio} | {cell_steps(t)} | {cell_steps(n)} "
              f"| {points} | {diff} |")
    print_failures(rows)


def parse_bench_args(argv, tool, description, out_prefix,
                     quick_help="smaller ladders (100 and 1000 sections), a smoke run", default_timeout=1800.0,
                     extra_args=None, save_all_option=False):
    """The options every ladder benchmark takes, checked; returns (args, tarvex,
    ngspice, out_dir) with the two programs as paths and the output folder made,
    or None (after a message) when a program is missing."""
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--quick", action="store_true", help=quick_help)
    ap.add_argument("--out", help="folder for the decks and results (default: a new temporary folder)")
    ap.add_argument("--tarvex", default=os.path.join(root, "build", "app", "batch", "tarvex"),
                    help="the tarvex program (default: build/app/batch/tarvex)")
    ap.add_argument("--ngspice", default=shutil.which("ngspice") or "ngspice", help="the ngspice program")
    ap.add_argument("--repeat", type=int, default=1, help="runs per deck and simulator; the best wall time counts")
    ap.add_argument("--timeout", type=float, default=default_timeout,
                    help=f"seconds one run may take (default {default_timeout:g})")
    if save_all_option:
        ap.add_argument("--save-all", action="store_true",
                        help="no .save line: each simulator writes its default set of traces")
    if extra_args:
        extra_args(ap)
    args = ap.parse_args(argv)
    if save_all_option and args.save_all:
        global SAVE_ALL
        SAVE_ALL = True
    if args.repeat < 1:
        ap.error("--repeat must be at least 1")
    if args.timeout <= 0:
        ap.error("--timeout must be positive")
    for prog, label in ((args.tarvex, "tarvex"), (args.ngspice, "ngspice")):
        if not (os.path.isfile(prog) and os.access(prog, os.X_OK)) and not shutil.which(prog):
            print(f"{tool}: the {label} program was not found: {prog}", file=sys.stderr)
            return None
    tarvex = os.path.abspath(args.tarvex) if os.path.isfile(args.tarvex) else shutil.which(args.tarvex)
    ngspice = os.path.abspath(args.ngspice) if os.path.isfile(args.ngspice) else shutil.which(args.ngspice)

    out_dir = args.out or tempfile.mkdtemp(prefix=out_prefix)
    os.makedirs(out_dir, exist_ok=True)
    return args, tarvex, ngspice, os.path.abspath(out_dir)


def print_failures(rows, title="Failures:", notes=()):
    """The runs of a report's rows that failed, one line each, under `title` after the report's own `notes`."""
    notes = list(notes)
    for deck, t, n in rows:
        if t.error:
            notes.append(f"- {deck.name}, Tarvex: {t.error}")
        if n.error:
            notes.append(f"- {deck.name}, ngspice: {n.error}")
    if notes:
        print()
        print(title)
        print("\n".join(notes))


def finish_report(rows, out_dir):
    """Names the folder of the decks and results; the exit status of the run (1 when a run failed)."""
    print()
    print(f"Decks, waveform files and logs: {out_dir}")
    return 1 if any(t.error or n.error for _, t, n in rows) else 0


def main(argv):
    parsed = parse_bench_args(argv, "tran_bench", "Transient benchmark of Tarvex against ngspice (RC and LC ladders).",
                              "tarvex-tran-bench.", save_all_option=True)
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed

    rows = []
    for deck in deck_set(args.quick):
        t, n = run_both("tran_bench", tarvex, ngspice, deck, out_dir, args.repeat, args.timeout)
        rows.append((deck, t, n))

    report(rows, tarvex, ngspice, args.repeat)
    return finish_report(rows, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
