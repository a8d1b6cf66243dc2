# Reads the waveform files and logs the program writes: the 16-bit header, binary or text points (real: the
# first value a double, the others floats unless flagged "double"; complex: two doubles a value), and the
# runs of a stepped file (each starts where the first variable falls back).
import struct


class Plot:
    def __init__(self, header, names, columns):
        self.header = header  # key -> value of the header lines
        self.names = names  # variable names, index 0 the scale (time, frequency)
        self.columns = columns  # one list of values per variable (complex numbers for AC data)

    def index(self, name):
        for i, n in enumerate(self.names):
            if n.lower() == name.lower():
                return i
        raise KeyError(f"no variable {name} in the waveform file (it holds {', '.join(self.names)})")

    def has(self, name):
        return any(n.lower() == name.lower() for n in self.names)

    def column(self, name):
        return self.columns[self.index(name)]

    def runs(self):
        """The point ranges [first, last) of the runs of a stepped file."""
        scale = [abs(v) for v in self.columns[0]]
        starts = [0] + [k for k in range(1, len(scale)) if scale[k] < scale[k - 1] and scale[k] <= scale[0]]
        return list(zip(starts, starts[1:] + [len(scale)]))

    def at(self, name, x, run=0):
        """The variable at scale value x in one run, interpolated linearly."""
        first, last = self.runs()[run]
        xs = [abs(v) for v in self.columns[0][first:last]]
        ys = self.column(name)[first:last]
        if x <= xs[0]:
            return ys[0]
        for k in range(1, len(xs)):
            if xs[k] >= x:
                f = (x - xs[k - 1]) / (xs[k] - xs[k - 1]) if xs[k] > xs[k - 1] else 0.0
                return ys[k - 1] + f * (ys[k] - ys[k - 1])
        return ys[-1]


def read_raw(path):
    data = open(path, "rb").read()
    header, names, pos = {}, [], 0
    while True:
        end = data.find(b"\n\x00", pos)
        while end >= 0 and (end - pos) % 2:
            end = data.find(b"\n\x00", end + 1)
        if end < 0:
            raise ValueError(f"{path}: the header has no Binary: or Values: line")
        line = data[pos:end].decode("utf-16-le").rstrip("\r")
        pos = end + 2
        if line.startswith("\t"):
            names.append(line.split("\t")[2])
            continue
        key, _, value = line.partition(":")
        if key in ("Binary", "Values"):
            header[key] = ""
            break
        header[key] = value.strip()
    flags = header.get("Flags", "").lower().split()
    complex_data = "complex" in flags
    nvars, npoints = int(header["No. Variables"]), int(header["No. Points"])
    columns = [[] for _ in range(nvars)]
    if "Values" in header:
        words = data[pos:].decode("utf-16-le").split()
        k = 0
        for p in range(npoints):
            k += 1  # the point's index
            for v in range(nvars):
                if complex_data:
                    re, im = words[k].split(",")
                    columns[v].append(complex(float(re), float(im)))
                else:
                    columns[v].append(float(words[k]))
                k += 1
        return Plot(header, names, columns)
    for p in range(npoints):
        for v in range(nvars):
            if complex_data:
                re, im = struct.unpack_from("<dd", data, pos)
                columns[v].append(complex(re, im))
                pos += 16
            elif v == 0 or "double" in flags:
                columns[v].append(struct.unpack_from("<d", data, pos)[0])
                pos += 8
            else:
                columns[v].append(struct.unpack_from("<f", data, pos)[0])
                pos += 4
    return Plot(header, names, columns)


def read_log(path):
    """A run's log as text (16-bit little-endian without a byte-order mark)."""
    data = open(path, "rb").read()
    if data.startswith(b"\xff\xfe"):
        data = data[2:]
    return data.decode("utf-16-le", errors="replace").replace("\r\n", "\n")
