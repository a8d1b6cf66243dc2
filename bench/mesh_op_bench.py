#!/usr/bin/env python3
"""Operating point of large 2-D networks, Tarvex against ngspice.

Writes, per size, a linear resistor mesh (1 Ohm between neighbours, a 1 V source
at one corner, a 1 Ohm load at the opposite one) and a power-grid-like mesh
(0.05 Ohm straps, a 1.0 V supply pad to ground at every tenth node of every
tenth row, a 0.1 mA load current at every node), each with `.op` and the
statistics asked for (`.options acct`). Saved are the voltages at the mesh's
centre and at the far corner, so that the waveform files stay small and the
times are those of setting up and solving the circuit. Runs each deck as
`tarvex -b deck.cir` and `ngspice -b -r deck.ngspice.raw deck.cir`, the two
interleaved, and prints a Markdown table with the best wall time of --repeat
runs of each, their ratio, the iteration counts and fill-ins the logs report and
the largest difference of the saved voltages. Python 3 standard library only.
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # importing tran_bench must not leave a cache in bench/
from tran_bench import (RawError, finish_report, last_int, ngspice_failure, parse_bench_args, print_failures,
                        print_heading, read_raw, read_text_auto, remove, run_timed, tarvex_failure)


class MeshDeck:
    def __init__(self, name, side, sources, text, probes):
        self.name = name
        self.side = side
        self.sources = sources    # voltage sources, each one branch equation
        self.text = text
        self.probes = probes      # node names whose voltages are compared


def node(r, c):
    return f"n{r}_{c}"


def mesh_lines(side, r_strap):
    lines = []
    for r in range(side):
        for c in range(side):
            if c + 1 < side:
                lines.append(f"Rh{r}_{c} {node(r, c)} {node(r, c + 1)} {r_strap}")
            if r + 1 < side:
                lines.append(f"Rv{r}_{c} {node(r, c)} {node(r + 1, c)} {r_strap}")
    return lines


def tail_lines(probes):
    return [".save " + " ".join(f"V({p})" for p in probes), ".options acct", ".op", ".end", ""]


def resistor_mesh(side):
    probes = [node(side // 2, side // 2), node(side - 1, side - 1)]
    lines = [f"* {side}x{side} resistor mesh", f"V1 {node(0, 0)} 0 1"]
    lines += mesh_lines(side, 1)
    lines.append(f"Rload {node(side - 1, side - 1)} 0 1")
    return MeshDeck(f"resistor_mesh_{side}x{side}", side, 1, "\n".join(lines + tail_lines(probes)), probes)


def power_grid(side, pitch=10):
    probes = [node(side // 2, side // 2), node(side - 1, side - 1)]  # the centre lies between four pads
    lines = [f"* {side}x{side} power grid, supply pads every {pitch} nodes"]
    lines += mesh_lines(side, 0.05)
    pads = 0
    for r in range(pitch // 2, side, pitch):
        for c in range(pitch // 2, side, pitch):
            lines.append(f"Vpad{r}_{c} {node(r, c)} 0 1.0")
            pads += 1
    lines += [f"Iload{r}_{c} {node(r, c)} 0 1e-4" for r in range(side) for c in range(side)]
    return MeshDeck(f"power_grid_{side}x{side}_{pads}V", side, pads, "\n".join(lines + tail_lines(probes)), probes)


def deck_set(quick):
    if quick:
        return [resistor_mesh(10), resistor_mesh(20), power_grid(20)]
    return [resistor_mesh(30), resistor_mesh(50), resistor_mesh(60), resistor_mesh(100), power_grid(100)]


# Tarvex's run statistics ("totiter = N", "fillins = N") and ngspice's acct listing
# ("Total iterations = N", "Circuit fill-in non-zeroes = N").
TARVEX_ITER_RE = re.compile(r"^\s*totiter\s*=\s*(\d+)", re.I | re.M)
TARVEX_FILL_RE = re.compile(r"^\s*fillins\s*=\s*(\d+)", re.I | re.M)
NGSPICE_ITER_RE = re.compile(r"^\s*Total iterations\s*=\s*(\d+)", re.I | re.M)
NGSPICE_FILL_RE = re.compile(r"^\s*Circuit fill-in non-zeroes\s*=\s*(\d+)", re.I | re.M)


def op_values(path, probes):
    names, columns = read_raw(path)
    by_name = {n.lower(): col[0] for n, col in zip(names, columns) if col}
    values = {}
    for p in probes:
        v = by_name.get(f"v({p})".lower())
        if v is None:
            raise RawError(f"{path}: no vector V({p})")
        values[p] = v
    return values


class OpResult:
    def __init__(self):
        self.wall = None
        self.iterations = None
        self.fillins = None
        self.values = None
        self.error = None


def record_run(res, seconds, text, iter_re, fill_re, raw, deck):
    """A successful run: the best wall time so far, the counts from its log and the saved voltages."""
    res.wall = seconds if res.wall is None else min(res.wall, seconds)
    res.iterations = last_int(iter_re, text)
    res.fillins = last_int(fill_re, text)
    try:
        res.values = op_values(raw, deck.probes)
    except (OSError, RawError) as e:
        res.error = f"waveform file: {e}"


def run_once_tarvex(binary, path, deck, res, timeout):
    base = os.path.splitext(path)[0]
    raw, log, out = base + ".raw", base + ".log", base + ".tarvex.out"
    remove(raw, log)
    status, seconds = run_timed([binary, "-b", path], os.path.dirname(path), out, timeout)
    if status != 0:
        res.error = tarvex_failure(status, log, out, timeout)
        return
    record_run(res, seconds, read_text_auto(log), TARVEX_ITER_RE, TARVEX_FILL_RE, raw, deck)


def run_once_ngspice(binary, path, deck, res, timeout):
    base = os.path.splitext(path)[0]
    raw, out = base + ".ngspice.raw", base + ".ngspice.out"
    env = dict(os.environ)
    env.pop("SPICE_ASCIIRAWFILE", None)
    remove(raw)
    status, seconds = run_timed([binary, "-b", "-r", raw, path], os.path.dirname(path), out, timeout, env)
    if status != 0 or not os.path.exists(raw):
        res.error = ngspice_failure(status, read_text_auto(out), timeout)
        return
    record_run(res, seconds, read_text_auto(out), NGSPICE_ITER_RE, NGSPICE_FILL_RE, raw, deck)


def cell(v, fmt="{}"):
    return "?" if v is None else fmt.format(v)


def report(rows, tarvex, ngspice, repeat):
    print_heading("Operating point of meshes", tarvex, ngspice, repeat, "interleaved run(s)")
    print()
    print("| Deck | Equations | Tarvex wall (s) | ngspice wall (s) | Tarvex / ngspice | Iterations Tarvex / ngspice "
          "| Fill-ins Tarvex / ngspice | Largest difference |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for deck, t, n in rows:
        ok_t, ok_n = t.wall is not None and not t.error, n.wall is not None and not n.error
        ratio = f"{t.wall / n.wall:.2f}" if ok_t and ok_n else "—"
        diff = "—"
        if t.values and n.values:
            worst = max(deck.probes, key=lambda p: abs(t.values[p] - n.values[p]))
            diff = f"{abs(t.values[worst] - n.values[worst]):.3g} V at {worst}"
        equations = deck.side * deck.side + deck.sources
        print(f"| {deck.name} | {equations} | {f'{t.wall:.3f}' if ok_t else 'failed'} "
              f"| {f'{n.wall:.3f}' if ok_n else 'failed'} | {ratio} "
              f"| {cell(t.iterations)} / {cell(n.iterations)} | {cell(t.fillins)} / {cell(n.fillins)} | {diff} |",
              flush=True)
    print_failures(rows)


def main(argv):
    parsed = parse_bench_args(argv, "mesh_op_bench", "Operating point of resistor meshes and a power grid, Tarvex "
                              "against ngspice.", "tarvex-mesh-op-bench.",
                              quick_help="smaller meshes (10x10, 20x20, a 20x20 grid), a smoke run",
                              default_timeout=600.0, extra_args=lambda ap: ap.add_argument(
                                  "--only", nargs="+", metavar="TEXT",
                                  help="run only the decks whose names contain one of these texts"))
    if parsed is None:
        return 2
    args, tarvex, ngspice, out_dir = parsed

    rows = []
    for deck in deck_set(args.quick):
        if args.only and not any(text in deck.name for text in args.only):
            continue
        path = os.path.join(out_dir, deck.name + ".cir")
        with open(path, "w") as f:
            f.write(deck.text)
        t, n = OpResult(), OpResult()
        for k in range(args.repeat):
            print(f"mesh_op_bench: {deck.name}: run {k + 1} ...", file=sys.stderr, flush=True)
            if not n.error:
                run_once_ngspice(ngspice, path, deck, n, args.timeout)
            if not t.error:
                run_once_tarvex(tarvex, path, deck, t, args.timeout)
        rows.append((deck, t, n))

    report(rows, tarvex, ngspice, args.repeat)
    return finish_report(rows, out_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
