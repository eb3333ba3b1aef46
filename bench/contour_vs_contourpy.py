#!/usr/bin/python3
"""Races our pseudo-section (re-initialise, contour and first paint of the whole chart at
1000 x 650) against two others on the same grid and levels, in the same run:
- contourpy's filled contours (the polygons alone, nothing drawn);
- a plain numpy raster of the grid at the same picture size: each pixel takes the band of the
  nearest node, looked up in a colour table (no interpolation, no axes, no text).
The contestants take turns, RUNS rounds of one run each, so that all three meet the same machine
load; the medians are compared. The aim: ours within 3 times the plain raster, and contourpy at
least 3 times slower than ours.

Usage: bench/contour_vs_contourpy.py [build dir of the bench preset]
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

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "bench")
prog = os.path.join(build, "bench", "bench_chart")
if not os.access(prog, os.X_OK):
    subprocess.run(["cmake", "--preset", "bench", "-S", os.path.join(here, "..")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "bench_chart"], check=True, stdout=subprocess.DEVNULL)

work = tempfile.TemporaryDirectory()
grid = os.path.join(work.name, "grid.bin")
server = subprocess.Popen([prog, "--dump-grid", grid], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
if server.stdout.readline().strip() != "ready":
    sys.exit("bench_chart could not write the grid")
with open(grid, "rb") as f:
    rows, cols = struct.unpack("<ii", f.read(8))
    n = rows * cols
    x = np.frombuffer(f.read(4 * n), dtype="<f4").reshape(rows, cols).astype(np.float64)
    y = np.frombuffer(f.read(4 * n), dtype="<f4").reshape(rows, cols).astype(np.float64)
    z = np.frombuffer(f.read(4 * n), dtype="<f4").reshape(rows, cols).astype(np.float64)
    (count,) = struct.unpack("<i", f.read(4))
    levels = np.frombuffer(f.read(8 * count), dtype="<f8")

null = (x <= -999998) | (y <= -999998) | (z <= -999998)
zm = np.ma.array(z, mask=null)
palette = np.arange(256, dtype=np.uint32) * 0x010203 | 0xFF000000
first, step, top = levels[0], levels[1] - levels[0], len(levels) - 2
xmin, xmax = x[~null].min(), x[~null].max()


def run_ours():
    server.stdin.write("\n")
    server.stdin.flush()
    return float(server.stdout.readline())


def run_contourpy():
    t0 = time.perf_counter()
    gen = contourpy.contour_generator(x, y, zm, name="serial")
    polygons = 0
    for lo, hi in zip(levels[:-1], levels[1:]):
        filled = gen.filled(lo, hi)
        polygons += len(filled[0])
    return time.perf_counter() - t0, polygons


# The raster's arrays are made once: fresh memory for each picture would time the page faults.
z_flat, null_flat = np.ascontiguousarray(z).ravel(), np.ascontiguousarray(null).ravel()
index = np.empty((HEIGHT, WIDTH), dtype=np.intp)
values = np.empty((HEIGHT, WIDTH))
missing = np.empty((HEIGHT, WIDTH), dtype=bool)
bands = np.empty((HEIGHT, WIDTH), dtype=np.uint8)
image = np.empty((HEIGHT, WIDTH), dtype=np.uint32)


def run_raster():
    # A pixel column's node column from the first row's X, a pixel row's node row from the rows
    # spread evenly, that node's Z, its band (the levels are evenly spaced) and the band's
    # colour; no band where the node has no data.
    t0 = time.perf_counter()
    px = xmin + (np.arange(WIDTH) + 0.5) * (xmax - xmin) / WIDTH
    col = np.clip(np.searchsorted(x[0], px), 0, cols - 1)
    row = np.minimum((np.arange(HEIGHT) * rows) // HEIGHT, rows - 1)
    np.add((row * cols)[:, None], col[None, :], out=index)
    np.take(z_flat, index, out=values)
    np.subtract(values, first, out=values)
    np.divide(values, step, out=values)
    np.floor(values, out=values)
    np.clip(values, 0, top, out=values)
    bands[...] = values
    np.take(null_flat, index, out=missing)
    bands[missing] = 255
    np.take(palette, bands, out=image)
    return time.perf_counter() - t0


ours, contourpy_times, raster_times = [], [], []
for _ in range(RUNS):
    ours.append(run_ours())
    raster_times.append(run_raster())
    t, polygons = run_contourpy()
    contourpy_times.append(t)
server.stdin.close()
server.wait()
work.cleanup()

ours_m = statistics.median(ours)
cp_m = statistics.median(contourpy_times)
raster_m = statistics.median(raster_times)
print(f"grid {rows} x {cols}, {len(levels) - 1} bands, {polygons} polygon groups; medians of {RUNS} runs")
print(f"ours (re-initialise, contour, paint {WIDTH}x{HEIGHT}): {ours_m * 1000:.1f} ms")
print(f"plain numpy raster ({WIDTH}x{HEIGHT}, nearest node):  {raster_m * 1000:.1f} ms")
print(f"contourpy filled contours (compute only):      {cp_m * 1000:.1f} ms")
print(f"ours / raster:    {ours_m / raster_m:.2f} (the aim is 3 or less)")
print(f"contourpy / ours: {cp_m / ours_m:.2f} (the aim is 3 or more)")
sys.exit(0 if ours_m <= 3 * raster_m and cp_m >= 3 * ours_m else 1)
