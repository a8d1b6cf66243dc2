"""What the reference scripts beside the deck folders share: running Debian's
ngspice as a black box (`ngspice -b -r`) on a copy of one of our decks, reading
the binary waveform file it writes, and writing reference.txt.

Every line of a reference.txt is

    <case> <quantity> <abscissa> <value>

with 10 significant digits; '#' starts a comment line. The abscissa is 0 for
an operating point, else the sweep value (V), the frequency (Hz) or the time
(s). Quantities are trace names as this program writes them: V(node),
I(source); an AC trace gives mag(trace) and ph(trace) (degrees), and a
transient trace is interpolated linearly onto the listed times. Standard
library only.
"""
import argparse
import cmath
import math
import os
import struct
import subprocess
import tempfile

# Thermal voltage per kelvin: ours (k = 1.3806503e-23 J/K, q = 1.602176462e-19 C)
# and the one ngspice's currents show (the same ratio as 1.38064852e-23 and
# 1.6021766208e-19). At the same temperature the two differ by 1.4e-6, which moves
# a forward junction current at 0.9 V by some 1e-5; ngspice is therefore run at
# the temperatures (circuit and nominal) scaled so that its thermal voltage
# equals ours. The ratio T/Tnom, and with it every temperature law, stays as in
# the deck.
VT_PER_K_OURS = 1.3806503e-23 / 1.602176462e-19
VT_PER_K_NGSPICE = 1.38064852e-23 / 1.6021766208e-19
CELSIUS_TO_KELVIN = 273.15


def scaled_celsius(celsius):
    kelvin = (celsius + CELSIUS_TO_KELVIN) * VT_PER_K_OURS / VT_PER_K_NGSPICE
    return kelvin - CELSIUS_TO_KELVIN


def read_ngspice_raw(path):
    """(names, flags, columns) of the first plot of an ngspice binary waveform file;
    complex plots give complex columns. Names are lower case."""
    with open(path, "rb") as f:
        data = f.read()
    marker = b"Binary:\n"
    at = data.find(marker)
    if at < 0:
        raise RuntimeError(f"{path}: no binary section")
    header = data[:at].decode("latin-1").splitlines()
    body = data[at + len(marker):]
    fields, names, in_vars = {}, [], False
    for line in header:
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
        if sep:
            fields[key.strip().lower()] = value.strip()
    nvars, npoints = int(fields["no. variables"]), int(fields["no. points"])
    flags = fields.get("flags", "").lower().split()
    is_complex = "complex" in flags
    per_value = 2 if is_complex else 1
    count = nvars * npoints * per_value
    values = struct.unpack_from("<%dd" % count, body)
    columns = [[] for _ in range(nvars)]
    k = 0
    for _ in range(npoints):
        for j in range(nvars):
            if is_complex:
                columns[j].append(complex(values[k], values[k + 1]))
                k += 2
            else:
                columns[j].append(values[k])
                k += 1
    return [n.lower() for n in names], flags, columns


def interpolate(times, values, t):
    lo, hi = 0, len(times) - 1
    if t <= times[0]:
        return values[0]
    if t >= times[-1]:
        return values[-1]
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if times[mid] <= t:
            lo = mid
        else:
            hi = mid
    t0, t1 = times[lo], times[hi]
    if t1 == t0:
        return values[hi]
    return values[lo] + (values[hi] - values[lo]) * (t - t0) / (t1 - t0)


def ngspice_deck(source, target, scale=True):
    """The deck for ngspice: the `.temp` card replaced by `.options temp= tnom=`
    at the scaled temperatures (27 C when the deck sets none); with `scale`
    false at the deck's own temperatures, for models whose thermal voltage is
    their own constant times the temperature."""
    convert = scaled_celsius if scale else (lambda celsius: celsius)
    temp, tnom, lines = 27.0, 27.0, []
    with open(source) as f:
        for line in f:
            words = line.split()
            if words and words[0].lower() == ".temp":
                temp = float(words[1])
                continue
            if words and words[0].lower() == ".end":
                lines.append(f".options temp={convert(temp):.15g} tnom={convert(tnom):.15g}\n")
            lines.append(line)
    with open(target, "w") as f:
        f.writelines(lines)


def run_ngspice(ngspice, workdir, deck, case, scale=True):
    """Runs ngspice on the scaled copy of `deck`; (names, flags, columns) of its waveform file."""
    raw = os.path.join(workdir, case + ".raw")
    wrapped = os.path.join(workdir, case + ".ngspice.cir")
    ngspice_deck(deck, wrapped, scale)
    out = os.path.join(workdir, case + ".out")
    env = dict(os.environ)
    env.pop("SPICE_ASCIIRAWFILE", None)
    with open(out, "wb") as log:
        status = subprocess.run([ngspice, "-b", "-r", raw, wrapped], cwd=workdir,
                                stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env).returncode
    if status != 0 or not os.path.exists(raw):
        raise RuntimeError(f"ngspice failed on {deck} (status {status}); see {out}")
    return read_ngspice_raw(raw)


def ngspice_version(ngspice):
    text = subprocess.run([ngspice, "-v"], capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout
    for line in text.splitlines():
        if "ngspice-" in line:
            return line.strip("* ").strip()
    return "ngspice"


def write_reference(folder, title, rows):
    """reference.txt in `folder` from (case, quantity, abscissa, value) rows."""
    lines = [f"# {title}, written by make_reference.py.", "# case quantity abscissa value"]
    lines += [f"{c} {q} {x:.9e} {v:.9e}" for c, q, x, v in rows]
    path = os.path.join(folder, "reference.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path, len(rows)


def reference_main(argv, doc, folder, title, cases, run_case):
    """The command line of a make_reference.py: runs `run_case(ngspice, workdir,
    *case)` for every case and writes the rows into `folder`'s reference.txt."""
    p = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--ngspice", default="/usr/bin/ngspice")
    p.add_argument("--keep", help="folder for ngspice's waveform files and logs (default: a temporary one)")
    args = p.parse_args(argv)
    workdir = args.keep or tempfile.mkdtemp(prefix=os.path.basename(folder) + "_")
    os.makedirs(workdir, exist_ok=True)
    rows = []
    for case in cases:
        rows += run_case(args.ngspice, workdir, *case)
    path, count = write_reference(folder, title + ": " + ngspice_version(args.ngspice), rows)
    print(f"wrote {path} ({count} values); ngspice files in {workdir}")
    return 0


def deck_case_runner(folder, tran_times=(), scale=True, period=None):
    """The run_case of a script whose case <case> is the deck <case>.cir in `folder`
    (run_ngspice with `scale`) and whose rows are its traces' (trace_rows, the
    transients at `tran_times`); kind "noise" gives the "onoise" rows of its one
    trace, kind "period" the one "period" row period(times, values) of its one trace."""

    def run_case(ngspice, workdir, case, kind, traces):
        names, _, columns = run_ngspice(ngspice, workdir, os.path.join(folder, case + ".cir"), case, scale=scale)
        col = dict(zip(names, columns))
        if kind == "noise":
            return [(case, "onoise", f, v) for f, v in zip(columns[0], col[traces[0]])]
        if kind == "period":
            return [(case, "period", 0.0, period(columns[0], col[traces[0].lower()]))]
        return trace_rows(case, kind, traces, names, columns, tran_times)

    return run_case


def deck_reference_main(argv, doc, folder, title, cases, tran_times=(), scale=True, period=None):
    """reference_main for a script whose cases are decks of `folder` run by deck_case_runner."""
    return reference_main(argv, doc, folder, title, cases, deck_case_runner(folder, tran_times, scale, period))


def trace_rows(case, kind, traces, names, columns, tran_times=()):
    """The reference rows of one run's traces (names as this program writes them):
    "op" the operating point's value at abscissa 0, "dc" every sweep point, "ac"
    mag(trace) and ph(trace) in degrees at every frequency, "tran" the values
    interpolated linearly onto `tran_times`."""
    col = dict(zip(names, columns))
    rows = []
    for trace in traces:
        values = col[trace.lower()]
        if kind == "op":
            rows.append((case, trace, 0.0, values[0]))
        elif kind == "dc":
            rows += [(case, trace, x, v) for x, v in zip(columns[0], values)]
        elif kind == "ac":
            for f, v in zip(columns[0], values):
                rows.append((case, f"mag({trace})", f.real, abs(v)))
                rows.append((case, f"ph({trace})", f.real, math.degrees(cmath.phase(v))))
        elif kind == "tran":
            rows += [(case, trace, t, interpolate(columns[0], values, t)) for t in tran_times]
        else:
            raise ValueError(f"{case}: unknown kind {kind}")
    return rows
