#!/usr/bin/env bash
# How long the show's transitions last, measured from outside: the probe's show pages through each
# presentation with a key per slide and reports, per slide change, the time from the key to the last
# frame of its transition; each is set against the length its stored speed asks for (slow 3000 ms,
# medium 1000 ms, fast 500 ms). Figures report; nothing fails on them.
#   bench/transition_lengths.sh [BUILD_DIR] [SIZE...]
# BUILD_DIR defaults to build/release, the sizes to 960x720 and 1920x1080; the presentations are the
# corpus files with transitions ($PEMORA_CORPUS_DIR, default ../shared/corpus beside the checkout).
set -euo pipefail
source "$(dirname "$0")/probe_env.sh"
pemora_bench_env "${1:-}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(960x720 1920x1080)
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 1; }

files=("$corpus/ppt/apache-poi/53446.ppt" "$corpus/ppt/apache-poi/bug58718_008495.ppt")
for file in "${files[@]}"; do
    [ -f "$file" ] || { echo "$(basename "$file"): not in the corpus" >&2; continue; }
    "$probe" open "$file" >"$work/open.json"
    slides=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["slides"]))' "$work/open.json")
    # A key per slide change, each let run to its end before the next.
    script=""
    for ((i = 1; i < slides; ++i)); do script+="Right shot "; done
    for size in "${sizes[@]}"; do
        "$probe" show "$file" "$work/shots" --size "$size" --script "$script" >"$work/show.json" 2>/dev/null
        python3 - "$work/open.json" "$work/show.json" "$(basename "$file")" "$size" <<'EOF'
import json, sys
opened, shown, name, size = json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), sys.argv[3], sys.argv[4]
lengths = {0: 3000, 1: 1000, 2: 500}
worst = 0.0
for slide, ms in zip(shown["slides_shown"][1:], shown["transition_ms"]):
    t = opened["slides"][slide - 1]["transition"]
    if ms is None or t["kind"] in (0, 15) or t["speed"] not in lengths:
        continue
    want = lengths[t["speed"]]
    off = (ms - want) / want * 100
    worst = max(worst, abs(off))
    print(f"{name} {size} slide {slide:3d} kind {t['kind']:2d} speed {t['speed']}: {ms:7.1f} ms of {want} ({off:+.1f} %)")
print(f"{name} {size}: largest difference {worst:.1f} %")
EOF
    done
done
