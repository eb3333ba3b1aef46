#!/usr/bin/python3
"""Races our pseudo-section (re-initialise, contour and paint at 1000 x 650) against contourpy's
filled contours alone, on the same grid and levels, in the same run, and prints the ratio.

Usage: bench/contour_vs_contourpy.py [build dir of the bench preset]
Runs with the system's python3, where python3-contourpy is installed.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np
import contourpy

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "bench")
prog = os.path.join(build, "bench", "bench_chart")
if not os.access(prog, os.X_OK):
    subprocess.run(["cmake", "--preset", "bench", "-S", os.path.join(here, "..")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "bench_chart"], check=True, stdout=subprocess.DEVNULL)

with tempfile.TemporaryDirectory() as work:
    grid = os.path.join(work, "grid.bin")
    ours = float(subprocess.run([prog, "--dump-grid", grid], check=True, capture_output=True,
                                text=True).stdout.strip())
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
best = None
for _ in range(3):
    t0 = time.perf_counter()
    gen = contourpy.contour_generator(x, y, zm, name="serial")
    polygons = 0
    for lo, hi in zip(levels[:-1], levels[1:]):
        filled = gen.filled(lo, hi)
        polygons += len(filled[0])
    dt = time.perf_counter() - t0
    best = dt if best is None else min(best, dt)

print(f"grid {rows} x {cols}, {len(levels) - 1} bands, {polygons} polygon groups")
print(f"ours (re-initialise, contour, paint 1000x650): {ours * 1000:.1f} ms")
print(f"contourpy filled contours (compute only):      {best * 1000:.1f} ms")
print(f"ratio contourpy / ours: {best / ours:.2f} (the aim is above 1)")
sys.exit(0 if best > ours else 1)
