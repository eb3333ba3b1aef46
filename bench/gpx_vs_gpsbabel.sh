#!/bin/sh
# Races our GPX export of the 64000-reading survey against gpsbabel converting the same 64000
# points gpx -> gpx, in the same run, and prints the ratio (the aim is at least 3).
# Usage: bench/gpx_vs_gpsbabel.sh [build dir of the bench preset]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build/bench"}
prog="$build/bench/bench_survey_export"
if [ ! -x "$prog" ]; then
    cmake --preset bench -S "$here/.." >/dev/null
    cmake --build "$build" --target bench_survey_export >/dev/null
fi
command -v gpsbabel >/dev/null || { echo "gpsbabel is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

ours=$("$prog" --write-gpx "$work/survey.gpx")
points=$(grep -c '<trkpt' "$work/survey.gpx")

now() { date +%s%N; }
best=""
for run in 1 2 3; do
    t0=$(now)
    gpsbabel -t -i gpx -f "$work/survey.gpx" -o gpx -F "$work/copy.gpx"
    t1=$(now)
    ns=$((t1 - t0))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
done

awk -v ours="$ours" -v theirs_ns="$best" -v points="$points" 'BEGIN {
    theirs = theirs_ns / 1e9
    ratio = theirs / ours
    printf "points            %d\n", points
    printf "our GPX export    %.4f s\n", ours
    printf "gpsbabel gpx->gpx %.4f s\n", theirs
    met = (ratio >= 3) ? "met" : "NOT met"
    printf "ratio             %.1f (%s: at least 3)\n", ratio, met
    exit (ratio >= 3) ? 0 : 1
}'
