#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (in the sanitizer build, preset asan: clang,
# libFuzzer, ASan + UBSan) and runs
# each for SECONDS (default 30) from its seed corpus; prints per target the
# runs and the result, and exits non-zero when any target found an input
# that crashes it or breaks one of its properties.
#   scripts/fuzz.sh [SECONDS]
# FUZZ_JOBS=N runs N targets at once (default: half the cores, at most 8);
# FUZZ_TARGETS="a b" runs only those. What a run finds is kept in
# build/fuzz/findings/TARGET/; the corpus it grows, in build/fuzz/corpus/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
bash scripts/deps.sh asan
cores="$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$cores" --target brambleon_fuzz

bin=build/asan/fuzz
targets=(${FUZZ_TARGETS:-$(cd fuzz && ls ./*.cpp | sed 's|^\./||; s|\.cpp$||')})
jobs="${FUZZ_JOBS:-$(( cores / 2 ))}"
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le 8 ] || jobs=8

# The targets write only under their temporary folder: a memory-backed one
# when there is one (their files are synced on every write).
scratch_root=/dev/shm
[ -d "$scratch_root" ] && [ -w "$scratch_root" ] || scratch_root=build/fuzz/tmp
scratch="$(mkdir -p "$scratch_root" && mktemp -d "$scratch_root/brambleon-fuzz-run-XXXXXX")"
logs=build/fuzz/logs
rm -rf "$logs"
mkdir -p "$logs"
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local t="$1" options=()
  [ -f "fuzz/$t.options" ] && read -r -a options < "fuzz/$t.options"
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/findings/$t" "$scratch/$t"
  local status=0
  TMPDIR="$(cd "$scratch/$t" && pwd)" "$bin/$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t/" "${options[@]}" \
    "build/fuzz/corpus/$t" "fuzz/corpus/$t" > "$logs/$t.log" 2>&1 || status=$?
  echo "$status" > "$logs/$t.status"
}

for t in "${targets[@]}"; do
  [ -x "$bin/$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $t for ${seconds}s"
  run_one "$t" &
done
wait

found=0
printf '\n%-20s %12s  %s\n' target runs result
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  status="$(cat "$logs/$t.status" 2>/dev/null || echo 1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  [ -n "$runs" ] || runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)"
  if [ "$status" -eq 0 ]; then
    result=ok
  else
    found=$(( found + 1 ))
    unit="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)"
    why="$(grep -m1 -E 'property broken|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|deadly signal' "$log" || true)"
    result="FINDING (exit $status): ${why:-see $log}${unit:+ -> $unit}"
  fi
  printf '%-20s %12s  %s\n' "$t" "${runs:-?}" "$result"
done
[ "$found" -eq 0 ] || echo "fuzzing found faults; logs in $logs, inputs in build/fuzz/findings" >&2
echo "fuzzing: $(( ${#targets[@]} - found )) passed, $found failed"
[ "$found" -eq 0 ]
