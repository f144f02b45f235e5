# Sourced by the whole-process benchmarks: sets root, probe, corpus and a scratch folder `work`
# (removed at exit) from BUILD_DIR (default build/release) and $PEMORA_CORPUS_DIR (default
# ../shared/corpus beside the checkout).
#   pemora_bench_env BUILD_DIR
pemora_bench_env() {
  root=$(cd "$(dirname "${BASH_SOURCE[1]}")/.." && pwd)
  build=${1:-$root/build/release}
  probe=$build/tools/pemora-probe/pemora-probe
  corpus=${PEMORA_CORPUS_DIR:-$root/../shared/corpus}
  [ -d "$corpus" ] || corpus=/work/shared/corpus
  [ -x "$probe" ] || { echo "no probe at $probe: build first" >&2; exit 1; }
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}
