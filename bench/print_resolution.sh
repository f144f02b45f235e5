#!/usr/bin/env bash
# Printing four pages at 300 and 1200 dpi (and 2400) as whole processes: wall time, peak memory and the
# PDF's size. The sheet's raster is made only where a page draws pixel by pixel, so the memory at 1200
# dpi should stay within 1.5 times that at 300 dpi. Figures report; nothing fails on them.
#   bench/print_resolution.sh [BUILD_DIR] [FILE]
# FILE defaults to the corpus file 44770.ppt ($PEMORA_CORPUS_DIR, default ../shared/corpus beside the
# checkout).
set -euo pipefail
source "$(dirname "$0")/probe_env.sh"
pemora_bench_env "${1:-}"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
file=${2:-$(find "$corpus/ppt" -name 44770.ppt | head -1)}
[ -n "$file" ] || { echo "no file to print" >&2; exit 1; }

echo "file: $file, pages 1-4"
first=0
for dpi in 300 1200 2400; do
    /usr/bin/time -v -o "$work/time" "$probe" print "$file" "$work/out.pdf" --pages 1-4 --dpi "$dpi" >"$work/out" 2>&1 || true
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; printf "%d", s * 1000}' "$work/time")
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
    [ "$first" -gt 0 ] || first=$peak
    printf '%5d dpi %7d ms %8.1f MiB  %6.2fx the 300 dpi peak  PDF %d KB\n' "$dpi" "$wall" \
        "$(echo "$peak / 1024" | bc -l)" "$(echo "$peak / $first" | bc -l)" "$(( $(stat -c %s "$work/out.pdf" 2>/dev/null || echo 0) / 1024 ))"
done
