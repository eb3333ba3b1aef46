#!/usr/bin/python3
"""Races our pseudo-section (re-initialise, contour and first paint of the whole chart at
1000 x 650) against two others on the same grid and levels, in the same run:
- contourpy's filled contours (the polygons alone, nothing drawn);
- a plain numpy raster of the grid at the same picture size: each pixel takes the band of the
  nearest node, looked up in a colour table (no interpolation, no axes, no text).
Three grids: the 64000-reading survey's (10 x 64000, many cells to a pixel column), the sample
survey's (10 x 800) and a small survey's (10 x 400, fewer cells than pixel columns). On each, the
contestants take turns, RUNS rounds of one run each after one round unmeasured, so that all three
meet the same machine load; the medians are compared. The aim, on the 64000-reading grid: ours
within 3 times the plain raster, and contourpy at least 3 times slower than ours. On the smaller
grids the picture's fixed cost rules and contourpy has little to do: their figures are shown,
not judged.

Usage: bench/contour_vs_contourpy.py [build dir of the bench preset]
       bench/contour_vs_contourpy.py --pieces [build dir]
The second form sets the pieces of our printed isolines, traced over each grid's whole mesh, beside
contourpy's lines of the same mesh and levels: per level the pieces and the ends of those that do
not close; the aim is the same pieces, and the levels that differ are listed.
Runs with the system's python3, where python3-contourpy is installed.
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np
import contourpy

RUNS = 15
WIDTH, HEIGHT = 1000, 650
GRIDS = ("large", "sample", "small")

here = os.path.dirname(os.path.abspath(__file__))
PIECES = len(sys.argv) > 1 and sys.argv[1] == "--pieces"
args = sys.argv[2:] if PIECES else sys.argv[1:]
build = args[0] if args else os.path.join(here, "..", "build", "bench")
prog = os.path.join(build, "bench", "bench_chart")
if not os.access(prog, os.X_OK):
    subprocess.run(["cmake", "--preset", "bench", "-S", os.path.join(here, "..")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "bench_chart"], check=True, stdout=subprocess.DEVNULL)

palette = np.arange(256, dtype=np.uint32) * 0x010203 | 0xFF000000


class Grid:
    """One section grid and its levels, as bench_chart wrote them."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.rows, self.cols = struct.unpack("<ii", f.read(8))
            n = self.rows * self.cols
            shape = (self.rows, self.cols)
            self.x = np.frombuffer(f.read(4 * n), dtype="<f4").reshape(shape).astype(np.float64)
            self.y = np.frombuffer(f.read(4 * n), dtype="<f4").reshape(shape).astype(np.float64)
            self.z = np.frombuffer(f.read(4 * n), dtype="<f4").reshape(shape).astype(np.float64)
            (count,) = struct.unpack("<i", f.read(4))
            self.levels = np.frombuffer(f.read(8 * count), dtype="<f8")
        self.null = (self.x <= -999998) | (self.y <= -999998) | (self.z <= -999998)
        self.masked_z = np.ma.array(self.z, mask=self.null)


def run_contourpy(g):
    t0 = time.perf_counter()
    gen = contourpy.contour_generator(g.x, g.y, g.masked_z, name="serial")
    polygons = 0
    for lo, hi in zip(g.levels[:-1], g.levels[1:]):
        filled = gen.filled(lo, hi)
        polygons += len(filled[0])
    return time.perf_counter() - t0, polygons


class Raster:
    """The plain raster. Every array it works in is made here, once: fresh memory for each
    picture would time the allocator and the page faults, and the figure would wander."""

    def __init__(self, g):
        self.g = g
        self.first, self.step = g.levels[0], g.levels[1] - g.levels[0]
        self.top = len(g.levels) - 2
        good = ~g.null
        self.xmin, self.xmax = g.x[good].min(), g.x[good].max()
        self.z_flat = np.ascontiguousarray(g.z).ravel()
        self.null_flat = np.ascontiguousarray(g.null).ravel()
        self.row_x = np.ascontiguousarray(g.x[0])
        self.centres = np.arange(WIDTH) + 0.5
        self.row_of = np.minimum((np.arange(HEIGHT) * g.rows) // HEIGHT, g.rows - 1)
        self.px = np.empty(WIDTH)
        self.col = np.empty(WIDTH, dtype=np.intp)
        self.row_start = np.empty(HEIGHT, dtype=np.intp)
        self.index = np.empty((HEIGHT, WIDTH), dtype=np.intp)
        self.values = np.empty((HEIGHT, WIDTH))
        self.missing = np.empty((HEIGHT, WIDTH), dtype=bool)
        self.bands = np.empty((HEIGHT, WIDTH), dtype=np.uint8)
        self.image = np.empty((HEIGHT, WIDTH), dtype=np.uint32)

    def run(self):
        # A pixel column's node column from the first row's X, a pixel row's node row from the
        # rows spread evenly, that node's Z, its band (the levels are evenly spaced) and the
        # band's colour; no band where the node has no data.
        t0 = time.perf_counter()
        np.multiply(self.centres, (self.xmax - self.xmin) / WIDTH, out=self.px)
        np.add(self.px, self.xmin, out=self.px)
        self.col[...] = np.searchsorted(self.row_x, self.px)  # 1000 indices: the one array made here
        np.clip(self.col, 0, self.g.cols - 1, out=self.col)
        np.multiply(self.row_of, self.g.cols, out=self.row_start)
        np.add(self.row_start[:, None], self.col[None, :], out=self.index)
        np.take(self.z_flat, self.index, out=self.values)
        np.subtract(self.values, self.first, out=self.values)
        np.divide(self.values, self.step, out=self.values)
        np.floor(self.values, out=self.values)
        np.clip(self.values, 0, self.top, out=self.values)
        np.copyto(self.bands, self.values, casting="unsafe")
        np.take(self.null_flat, self.index, out=self.missing)
        np.copyto(self.bands, 255, where=self.missing)
        np.take(palette, self.bands, out=self.image)
        return time.perf_counter() - t0


def race(kind, work):
    """The medians of ours, the raster and contourpy on one grid, in seconds."""
    path = os.path.join(work, kind + ".bin")
    # Qt's runtime folder in the work folder too, so that the run leaves nothing behind.
    env = dict(os.environ, XDG_RUNTIME_DIR=work)
    server = subprocess.Popen([prog, "--dump-grid", path, kind], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True, env=env)
    if server.stdout.readline().strip() != "ready":
        sys.exit(f"bench_chart could not write the {kind} grid")
    g = Grid(path)
    raster = Raster(g)

    def run_ours():
        server.stdin.write("\n")
        server.stdin.flush()
        return float(server.stdout.readline())

    ours, raster_times, contourpy_times = [], [], []
    for i in range(RUNS + 1):
        t_ours, t_raster = run_ours(), raster.run()
        t_cp, polygons = run_contourpy(g)
        if i == 0:
            continue  # the first round warms the caches of all three
        ours.append(t_ours)
        raster_times.append(t_raster)
        contourpy_times.append(t_cp)
    server.stdin.close()
    server.wait()

    def spread(times):
        q = statistics.quantiles(times, n=4)
        return f"{statistics.median(times) * 1000:7.1f} ms (quartiles {q[0] * 1000:.1f}-{q[2] * 1000:.1f})"

    print(f"grid {g.rows} x {g.cols} ({kind}), {len(g.levels) - 1} bands, {polygons} polygon groups;"
          f" medians of {RUNS} runs")
    print(f"  ours (re-initialise, contour, paint {WIDTH}x{HEIGHT}): {spread(ours)}")
    print(f"  plain numpy raster ({WIDTH}x{HEIGHT}, nearest node):  {spread(raster_times)}")
    print(f"  contourpy filled contours (compute only):      {spread(contourpy_times)}")
    o, r, c = (statistics.median(t) for t in (ours, raster_times, contourpy_times))
    print(f"  ours / raster:    {o / r:.2f}")
    print(f"  contourpy / ours: {c / o:.2f}")
    return o, r, c


def pieces(kind, work):
    """Our pieces and contourpy's per level; whether they are the same."""
    path = os.path.join(work, kind + ".bin")
    env = dict(os.environ, XDG_RUNTIME_DIR=work)
    out = subprocess.run([prog, "--isoline-pieces", path, kind], capture_output=True, text=True, env=env,
                         check=True).stdout.split("\n")
    # The resistivity's section, then the in-phase one, each after a line "section".
    sections = "\n".join(out).split("section\n")[1:]
    rows = [[row for row in text.split("\n") if row] for text in sections]
    return all([compare(kind, path, rows[0]), compare(kind + " in-phase", path + ".inphase", rows[1])])


def compare(kind, path, rows):
    g = Grid(path)
    gen = contourpy.contour_generator(g.x, g.y, g.masked_z, name="serial", line_type="Separate")
    ours_total = theirs_total = ours_ends = theirs_ends = 0
    differ = []
    for row in rows:
        level, n, ends = float(row.split()[0]), *map(int, row.split()[1:])
        lines = gen.lines(level)
        their_ends = sum(0 if np.array_equal(line[0], line[-1]) else 2 for line in lines)
        ours_total, theirs_total = ours_total + n, theirs_total + len(lines)
        ours_ends, theirs_ends = ours_ends + ends, theirs_ends + their_ends
        if (n, ends) != (len(lines), their_ends):
            differ.append(f"{level:g}: ours {n} ({ends} ends), contourpy {len(lines)} ({their_ends} ends)")
    print(f"grid {g.rows} x {g.cols} ({kind}): pieces ours {ours_total}, contourpy {theirs_total};"
          f" ends ours {ours_ends}, contourpy {theirs_ends}")
    for d in differ:
        print("  level " + d)
    return not differ


if PIECES:
    with tempfile.TemporaryDirectory() as work:
        same = [pieces(kind, work) for kind in GRIDS]
    sys.exit(0 if all(same) else 1)

with tempfile.TemporaryDirectory() as work:
    figures = {kind: race(kind, work) for kind in GRIDS}
ours_m, raster_m, cp_m = figures["large"]
print(f"aims on the 64000-reading grid: ours / raster {ours_m / raster_m:.2f} (3 or less),"
      f" contourpy / ours {cp_m / ours_m:.2f} (3 or more)")
sys.exit(0 if ours_m <= 3 * raster_m and cp_m >= 3 * ours_m else 1)
