#!/usr/bin/env bash
# The whole road as whole processes: wall time and peak memory of the probe's render, show and print of
# one presentation of about 25 slides, and the peak of drawing the whole corpus in one process against
# the largest peak of drawing its files one process each. Figures report; nothing fails on them.
#   bench/whole_road.sh [BUILD_DIR] [FILE]
# BUILD_DIR defaults to build/release; FILE to the corpus file nearest 25 slides and 550 KB, the corpus
# being $PEMORA_CORPUS_DIR (default ../shared/corpus beside the checkout).
set -euo pipefail
source "$(dirname "$0")/probe_env.sh"
pemora_bench_env "${1:-}"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

mapfile -t files < <(find "$corpus/ppt" -type f \( -iname '*.ppt' -o -iname '*.pps' -o -iname '*.pot' \) | sort)

# Runs "$@" under time -v; sets wall (ms) and peak (KiB).
measure() {
    /usr/bin/time -v -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; printf "%d", s * 1000}' "$work/time")
    peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
}

slides_of() { sed -n 's/.*"slides": \([0-9]*\).*/\1/p' "$work/out" | head -1; }

file=${2:-}
if [ -z "$file" ]; then
    best=""
    bestScore=1000000
    for f in "${files[@]}"; do
        kb=$(( $(stat -c %s "$f") / 1024 ))
        measure "$probe" render "$f" "$work/pick" 1
        n=$(slides_of)
        [ -n "$n" ] && [ "$n" -gt 0 ] || continue
        score=$(( (kb > 550 ? kb - 550 : 550 - kb) * 1000 / 550 + (n > 25 ? n - 25 : 25 - n) * 1000 / 25 ))
        if [ "$score" -lt "$bestScore" ]; then bestScore=$score; best=$f; fi
    done
    file=$best
fi
[ -n "$file" ] || { echo "no corpus file found under $corpus" >&2; exit 1; }

report() { printf '%-44s %7d ms %8.1f MiB   goal %s\n' "$1" "$wall" "$(echo "${peak:-0} / 1024" | bc -l)" "$2"; }

echo "file: $file ($(( $(stat -c %s "$file") / 1024 )) KB)"
measure "$probe" open "$file"
report "start and open" "40 ms"
measure "$probe" render "$file" "$work/render" 960
echo "slides: $(slides_of)"
report "render at 960 px" "150 ms, 50 MiB"
measure "$probe" show "$file" "$work/show" --script "shot Escape"
report "show: start, first slide, Escape" "400 ms"
# The show's own clock: process start to the first frame, and each key to its first frame.
"$probe" show "$file" "$work/show" --script "wait:1500 Right wait:1500 Right wait:1500 Left wait:1500 Escape" \
    >"$work/out" 2>/dev/null || true
printf '%-44s %s ms   goal 100 ms\n' "show: process start to first frame" \
    "$(sed -n 's/.*"first_frame_ms": \([0-9.null]*\).*/\1/p' "$work/out")"
printf '%-44s %s ms   goal 16 ms without a transition\n' "show: key to frame" \
    "$(sed -n 's/.*"key_to_frame_ms": \[\([^]]*\)\].*/\1/p' "$work/out")"
measure "$probe" print "$file" "$work/print.pdf"
report "print slides to PDF" "500 ms"

# Memory: nothing may grow per file.
largest=0
largestFile=""
for f in "${files[@]}"; do
    measure "$probe" render "$f" "$work/each" 960
    rm -rf "$work/each"
    if [ "$peak" -gt "$largest" ]; then largest=$peak; largestFile=$f; fi
done
printf '%-44s %8.1f MiB (%s)\n' "largest single-file render peak" "$(echo "$largest / 1024" | bc -l)" "$(basename "$largestFile")"
if [ -x "$build/bench/bench_ppt" ]; then
    measure "$build/bench/bench_ppt" --benchmark_filter=BM_DrawCorpusInOneProcess
    printf '%-44s %7d ms %8.1f MiB   goal below %.1f MiB\n' "every file drawn in one process" "$wall" \
        "$(echo "$peak / 1024" | bc -l)" "$(echo "2 * $largest / 1024" | bc -l)"
else
    echo "no $build/bench/bench_ppt: the one-process figure needs the benchmarks built"
fi
