#!/usr/bin/env bash
# The crash torture: plays tests/torture/writer.scn (saves, preferences and
# stats written every frame, a cloud save imported when there is no save) on
# one data folder with the real runner, SIGKILLs it at a random moment, and
# after each kill checks that every file it keeps is whole (the old version
# or a new one, never a torn mix) and that the next start reads it: a restart
# with tests/torture/check.scn must load the save, find the stat no lower
# than before and the preferences still there, and move nothing aside.
#   scripts/torture.sh [KILLS]        (default 100)
# TORTURE_PRESET picks the build (default debug; built when missing);
# TORTURE_SEED repeats a run's kill moments.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
kills_wanted="${1:-100}"
case "$kills_wanted" in
  '' | *[!0-9]*) echo "usage: scripts/torture.sh [KILLS]" >&2; exit 2 ;;
esac
preset="${TORTURE_PRESET:-debug}"
runner="$root/build/$preset/brambleon"
if [ ! -x "$runner" ]; then
  bash scripts/deps.sh
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target brambleon
fi
seed="${TORTURE_SEED:-$(( $(date +%s) % 32768 ))}"
RANDOM="$seed"

# Killing a process tests the same thing on a memory-backed folder as on a
# disk (what a rename promises to other processes), many times faster.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base="${TMPDIR:-/tmp}"
work="$(mktemp -d "$base/brambleon-torture-XXXXXX")"
trap 'rm -rf "$work"' EXIT
data="$work/data"
kept="$work/broken"
mkdir -p "$data" "$kept" "$work/tmp"
export TMPDIR="$work/tmp"

writer="$root/tests/torture/writer.scn"
cloud_save="$root/tests/torture/cloud/files/torture.save"
save="$data/Brambleon_1_0.save"
prefs="$data/preferences.json"
stats="$data/userstats/ant-player.json"

ms_now() { date +%s%3N; }
seconds_of() { printf '%d.%03d' $(( $1 / 1000 )) $(( $1 % 1000 )); }

# A save is whole when its header's length and CRC-32 (gzip's) match the body.
save_whole() {
  local f="$1" size len crc body
  size="$(stat -c %s "$f")"
  [ "$size" -ge 20 ] && [ "$(head -c 8 "$f")" = BRMBSAVE ] || return 1
  len="$(od -An -tu4 -j12 -N4 "$f" | tr -d ' ')"
  crc="$(od -An -tu4 -j16 -N4 "$f" | tr -d ' ')"
  body="$(tail -c +21 "$f" | gzip -c | tail -c 8 | od -An -tu4 -N4 | tr -d ' ')"
  [ "$len" -eq $(( size - 20 )) ] && [ "$crc" = "$body" ]
}

stat_value() {
  [ -f "$stats" ] && sed -n 's/.*"TotalBullyCount": *\([0-9]*\).*/\1/p' "$stats" | head -1
}

note() { echo "kill $kills: $*"; }

# How long an unkilled writer runs (the quickest of three), to spread the
# kills over its whole life.
span=0
for _ in 1 2 3; do
  start="$(ms_now)"
  "$runner" play --quiet --data "$data" "$writer" "$writer" > "$work/first.out" 2>&1 || {
    echo "the writer does not run:" >&2
    cat "$work/first.out" >&2
    exit 1
  }
  took=$(( $(ms_now) - start ))
  [ "$span" -ne 0 ] && [ "$span" -le "$took" ] || span="$took"
done
[ "$span" -ge 20 ] || span=20
start="$(ms_now)"
"$runner" play --quiet --data "$data" "$root/tests/torture/check.scn" > "$work/first.out" 2>&1
startup=$(( $(ms_now) - start ))
echo "torture: $kills_wanted kills, seed $seed, writer ${span} ms, start-up ${startup} ms, data in $data"

kills=0 broken=0 lost_saves=0 lost_other=0 failed_restarts=0 unkilled=0 leftovers=0 attempts=0
while [ "$kills" -lt "$kills_wanted" ] && [ "$attempts" -lt $(( kills_wanted * 3 + 10 )) ]; do
  attempts=$(( attempts + 1 ))
  # One round in five starts without a save, so the writer imports the cloud
  # save first; those kills fall within the import's time.
  cloud_round=0
  if [ $(( RANDOM % 5 )) -eq 0 ]; then
    cloud_round=1
    rm -f "$save"
    delay=$(( RANDOM % (startup * 2 + 1) ))
  else
    delay=$(( (RANDOM * 32768 + RANDOM) % span ))
  fi
  had_save=0
  [ -f "$save" ] && had_save=1
  had_prefs=0
  [ -f "$prefs" ] && grep -q '"TortureRound"' "$prefs" && had_prefs=1
  stat_before="$(stat_value)"

  "$runner" play --quiet --data "$data" "$writer" "$writer" > "$work/writer.out" 2>&1 &
  pid=$!
  sleep "$(seconds_of "$delay")"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  if [ "$status" -eq 137 ]; then
    kills=$(( kills + 1 ))
  elif [ "$status" -eq 0 ]; then
    unkilled=$(( unkilled + 1 ))
  else
    failed_restarts=$(( failed_restarts + 1 ))
    note "the writer failed on its own (exit $status): $(tail -1 "$work/writer.out")"
  fi

  # Whole or absent, straight after the kill.
  torn=0
  if [ -f "$save" ] && ! save_whole "$save"; then
    torn=1
    broken=$(( broken + 1 ))
    cp "$save" "$kept/save-after-kill-$attempts"
    note "the save is torn"
  fi
  if [ "$had_save" -eq 1 ] && [ ! -f "$save" ]; then
    lost_saves=$(( lost_saves + 1 ))
    note "the save is gone"
  fi

  # The next start reads everything back.
  check="$work/check.scn"
  cp "$root/tests/torture/check.scn" "$check"
  save_line=0
  if [ -f "$save" ]; then
    printf 'send AdventureFramework LoadGame\nframes 2\nexpect trace "save slot 1 loaded"\n' >> "$check"
    save_line=$(wc -l < "$check")
  fi
  if [ -n "$stat_before" ]; then
    echo "expect stat TotalBullyCount >= $stat_before" >> "$check"
  fi
  [ "$had_prefs" -eq 1 ] && echo "expect pref TortureRound >= 1" >> "$check"
  status=0
  "$runner" play --data "$data" "$check" > "$work/check.out" 2> "$work/check.err" || status=$?
  if [ "$status" -eq 1 ]; then
    failed_at="$(sed -n 's/^[^:]*check\.scn:\([0-9]*\):.*failed:.*/\1/p' "$work/check.err" | head -1)"
    if [ "${failed_at:-0}" -eq "$save_line" ]; then
      lost_saves=$(( lost_saves + 1 ))
      note "the save did not load: $(head -1 "$work/check.err")"
    elif [ -n "$failed_at" ]; then
      lost_other=$(( lost_other + 1 ))
      note "$(head -1 "$work/check.err")"
    else
      failed_restarts=$(( failed_restarts + 1 ))
      note "the restart failed: $(head -1 "$work/check.err")"
    fi
  elif [ "$status" -ne 0 ]; then
    failed_restarts=$(( failed_restarts + 1 ))
    note "the restart failed (exit $status): $(head -1 "$work/check.err")"
  fi
  # Anything the start found unusable it moved aside; it should have found nothing.
  while IFS= read -r -d '' f; do
    # A torn save is counted once, though the restart moves it aside too.
    [ "$torn" -eq 1 ] && [ "${f#"$save".broken-}" != "$f" ] || broken=$(( broken + 1 ))
    note "moved aside at the restart: ${f#"$data"/} ($(grep -m1 -E 'rejected|unusable|could not be read' "$work/check.out" || echo 'no reason traced'))"
    mv "$f" "$kept/$(basename "$f")-$attempts"
  done < <(find "$data" -name '*.broken-*' -print0)
  # Temporaries of killed writers that the restart did not clear away.
  while IFS= read -r -d '' f; do
    leftovers=$(( leftovers + 1 ))
    note "left behind after the restart: ${f#"$data"/}"
    rm -f "$f"
  done < <(find "$data" \( -name '.*.tmp-*' -o -name '*.cloud' \) -print0)
done

echo "kills: $kills"
echo "broken files: $broken"
echo "lost saves: $lost_saves"
echo "lost stats or preferences: $lost_other"
echo "failed restarts: $failed_restarts"
echo "writers that ended before their kill: $unkilled"
echo "leftover temporaries after a restart: $leftovers"
if [ "$broken" -ne 0 ] || [ "$lost_saves" -ne 0 ] || [ "$lost_other" -ne 0 ] || [ "$failed_restarts" -ne 0 ] ||
  [ "$kills" -lt "$kills_wanted" ]; then
  cp -r "$kept" "$root/build/torture-broken" 2>/dev/null || true
  echo "torture: FAILED (seed $seed; what was moved aside is in build/torture-broken)" >&2
  exit 1
fi
echo "torture: passed"
