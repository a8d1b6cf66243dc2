#!/usr/bin/env python3
"""Writes reference.txt: the reference numbers of the diode decks beside this
script, computed by Debian's ngspice run as a black box (`ngspice -b -r`).

The decks are the ones the tests run. ngspice reads a copy whose temperatures
are scaled to make up for its other physical constants (see scaled_celsius; it
ignores the options it does not know) and writes a binary waveform file, which
this script reads. Every line of reference.txt is

    <case> <quantity> <abscissa> <value>

with the abscissa the sweep value (V), the frequency (Hz) or the time (s), and
the value with 10 significant digits. Quantities:

    I(d1)        diode current (A) at a DC sweep point: minus the current of v1
    Ymag, Yph    the admittance seen by v1 (|Y| in S, phase in degrees), Y = -I(v1)/V(a)
    V(out)       transient node voltage (V), interpolated linearly onto the listed times

Standard library only. Usage: make_reference.py [--ngspice PATH] [--keep DIR]
"""
import argparse
import cmath
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# (case, deck, kind)
CASES = [
    ("dc_forward", "dc_forward.cir", "dc"),
    ("dc_temperature", "dc_temperature.cir", "dc"),
    ("dc_breakdown", "dc_breakdown.cir", "dc"),
    ("dc_breakdown_leaky", "dc_breakdown_leaky.cir", "dc"),
    ("ac_forward", "ac_forward.cir", "ac"),
    ("ac_reverse", "ac_reverse.cir", "ac"),
    ("tran_rectifier", "tran_rectifier.cir", "tran"),
]

# The transient is compared at these times: every 0.1 ms over the 5 ms run.
TRAN_TIMES = [k * 1e-4 for k in range(1, 51)]


def read_ngspice_raw(path):
    """(names, flags, columns) of the first plot of an ngspice binary waveform file;
    complex plots give complex columns."""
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


# Thermal voltage per kelvin: ours (k = 1.3806503e-23 J/K, q = 1.602176462e-19 C)
# and the one ngspice's currents show (the same ratio as 1.38064852e-23 and
# 1.6021766208e-19). At the same temperature the two differ by 1.4e-6, which moves
# a forward current at 0.9 V by some 1e-5; ngspice is therefore run at the
# temperatures (circuit and nominal) scaled so that its thermal voltage equals
# ours. The ratio T/Tnom, and with it every temperature law of the saturation
# current, stays as in the deck.
VT_PER_K_OURS = 1.3806503e-23 / 1.602176462e-19
VT_PER_K_NGSPICE = 1.38064852e-23 / 1.6021766208e-19
CELSIUS_TO_KELVIN = 273.15


def scaled_celsius(celsius):
    kelvin = (celsius + CELSIUS_TO_KELVIN) * VT_PER_K_OURS / VT_PER_K_NGSPICE
    return kelvin - CELSIUS_TO_KELVIN


def ngspice_deck(source, target):
    """The deck for ngspice: the `.temp` card replaced by `.options temp= tnom=`
    at the scaled temperatures (27 C when the deck sets none)."""
    temp, tnom, lines = 27.0, 27.0, []
    with open(source) as f:
        for line in f:
            words = line.split()
            if words and words[0].lower() == ".temp":
                temp = float(words[1])
                continue
            if words and words[0].lower() == ".end":
                lines.append(f".options temp={scaled_celsius(temp):.15g} tnom={scaled_celsius(tnom):.15g}\n")
            lines.append(line)
    with open(target, "w") as f:
        f.writelines(lines)


def run_case(ngspice, workdir, case, deck, kind):
    raw = os.path.join(workdir, case + ".raw")
    wrapped = os.path.join(workdir, case + ".ngspice.cir")
    ngspice_deck(os.path.join(HERE, deck), wrapped)
    out = os.path.join(workdir, case + ".out")
    env = dict(os.environ)
    env.pop("SPICE_ASCIIRAWFILE", None)
    with open(out, "wb") as log:
        status = subprocess.run([ngspice, "-b", "-r", raw, wrapped], cwd=workdir,
                                stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env).returncode
    if status != 0 or not os.path.exists(raw):
        raise RuntimeError(f"ngspice failed on {deck} (status {status}); see {out}")
    names, _, columns = read_ngspice_raw(raw)
    col = dict(zip(names, columns))
    rows = []
    if kind == "dc":
        for v, i in zip(columns[0], col["i(v1)"]):
            rows.append((case, "I(d1)", v, -i))
    elif kind == "ac":
        for f, i, v in zip(columns[0], col["i(v1)"], col["v(a)"]):
            y = -i / v
            rows.append((case, "Ymag", f.real, abs(y)))
            rows.append((case, "Yph", f.real, math.degrees(cmath.phase(y))))
    else:
        times, vout = columns[0], col["v(out)"]
        for t in TRAN_TIMES:
            rows.append((case, "V(out)", t, interpolate(times, vout, t)))
    return rows


def ngspice_version(ngspice):
    text = subprocess.run([ngspice, "-v"], capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout
    for line in text.splitlines():
        if "ngspice-" in line:
            return line.strip("* ").strip()
    return "ngspice"


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--ngspice", default="/usr/bin/ngspice")
    p.add_argument("--keep", help="folder for ngspice's waveform files and logs (default: a temporary one)")
    args = p.parse_args(argv)
    workdir = args.keep or tempfile.mkdtemp(prefix="diode_reference_")
    os.makedirs(workdir, exist_ok=True)
    lines = [
        "# Diode reference numbers: " + ngspice_version(args.ngspice) + ", written by make_reference.py.",
        "# case quantity abscissa value",
    ]
    for case, deck, kind in CASES:
        for c, q, x, v in run_case(args.ngspice, workdir, case, deck, kind):
            lines.append(f"{c} {q} {x:.9e} {v:.9e}")
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote {os.path.join(HERE, 'reference.txt')} ({len(lines) - 2} values); ngspice files in {workdir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
