#!/bin/sh
# Races our GPX export of the 64000-reading survey against gpsbabel on the same points, in the
# same run, and prints each figure under the name of what it measures:
#   whole process, file to file (the race):
#     ours      bench_survey_export --zel-to-gpx: start, read the survey file, parse it, export
#               every reading's position, save the GPX;
#     gpsbabel  gpsbabel -t -i gpx -o gpx: start, read a GPX file of the same points, write them;
#   our export alone (in memory, warm, best of five), against gpsbabel's whole process: how far
#     our writer is from the whole, not a race of like with like.
# Each whole process is the best of three.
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

# The export alone, and the two input files of the race: the survey and a GPX of its points.
ours_export=$("$prog" --write-gpx "$work/survey.gpx")
"$prog" --write-zel "$work/survey.zel"
points=$(grep -c '<trkpt' "$work/survey.gpx")

now() { date +%s%N; }
# The best of three runs of a command, in nanoseconds.
best_of_three() {
    best=""
    for run in 1 2 3; do
        t0=$(now)
        "$@"
        t1=$(now)
        ns=$((t1 - t0))
        if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    done
    echo "$best"
}
theirs_ns=$(best_of_three gpsbabel -t -i gpx -f "$work/survey.gpx" -o gpx -F "$work/copy.gpx")
ours_ns=$(best_of_three "$prog" --zel-to-gpx "$work/survey.zel" "$work/ours.gpx")
ours_points=$(grep -c '<trkpt' "$work/ours.gpx")
[ "$ours_points" -eq "$points" ] || { echo "our conversion wrote $ours_points points, not $points" >&2; exit 2; }

awk -v ours_ns="$ours_ns" -v theirs_ns="$theirs_ns" -v export_s="$ours_export" -v points="$points" 'BEGIN {
    ours = ours_ns / 1e9
    theirs = theirs_ns / 1e9
    race = theirs / ours
    printf "points                                              %d\n", points
    printf "whole process, gpsbabel gpx -> gpx                  %.4f s\n", theirs
    printf "whole process, ours .zel -> gpx                     %.4f s\n", ours
    printf "ratio of the whole processes (gpsbabel / ours)      %.1f\n", race
    printf "our export alone, in memory, warm                   %.4f s\n", export_s
    printf "gpsbabel whole process / our export alone           %.1f (not like with like)\n", theirs / export_s
}'
