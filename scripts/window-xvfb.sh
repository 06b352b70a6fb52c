#!/usr/bin/env bash
# Plays the game in a real X window on a virtual display and drives it as a
# person would: it waits for the menu panel, looks at the screen, clicks
# "New game", right- and left-clicks the leaf in the first location and
# presses Escape, and checks the game's trace after each step. Exits non-zero
# when the window did not show the menu or did not react.
#   scripts/window-xvfb.sh [OUT_DIR]   (screenshots and the trace go there)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/window-xvfb}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

bash scripts/deps.sh xvfb

if [ ! -x build/debug/brambleon ]; then
  cmake --preset debug >/dev/null
  cmake --build --preset debug -j4 --target brambleon
fi

display=":${XVFB_DISPLAY:-99}"
data="$(mktemp -d)"
trace="$out/trace.txt"
xvfb_pid=""
game_pid=""
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$data"
}
trap finish EXIT
fail() {
  echo "window check FAILED: $*" >&2
  echo "(trace: $trace, screenshots: $out)" >&2
  exit 1
}

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "no virtual display $display"

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy build/debug/brambleon window --data "$data" --size 1280x720 \
  >"$trace" 2>"$out/stderr.txt" &
game_pid=$!

# Waits up to $2 seconds for a trace line containing $1.
wait_for() {
  for _ in $(seq $(($2 * 10))); do
    grep -qF -- "$1" "$trace" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
    sleep 0.1
  done
  return 1
}

wait_for "scene MainMenu" 20 || fail "the window never reached the main menu"
win="$(xdotool search --sync --name '^Brambleon$' | head -1)"
[ -n "$win" ] || fail "no window named Brambleon"
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y, WIDTH, HEIGHT
echo "window $WIDTH x $HEIGHT at $X,$Y"

# A point of the window as shares of its width and height, from its top left.
at() { echo "$((X + WIDTH * $1 / 1000)) $((Y + HEIGHT * $2 / 1000))"; }
shot() { import -window root "$out/$1.png"; }
# The sum of the red, green and blue of a screen pixel.
brightness() {
  convert "$out/$1.png" -format "%[fx:int(255*(p{$2,$3}.r+p{$2,$3}.g+p{$2,$3}.b))]" info:
}

# The logos, then the menu panel as the start screen.
wait_for "sound menuMusic" 30 || fail "the menu panel did not open"
sleep 0.5
shot menu
read -r bx by <<<"$(at 500 444)"  # the middle of "New game"
read -r ox oy <<<"$(at 50 50)"    # the empty top left corner
[ "$(brightness menu "$bx" "$by")" -gt 60 ] || fail "no button drawn where \"New game\" is"
[ "$(brightness menu "$ox" "$oy")" -lt 30 ] || fail "something drawn in the empty corner of the menu"

xdotool mousemove "$bx" "$by" click 1
wait_for "sound clickSounds0 on PausePanel" 3 || fail "the click on \"New game\" was not heard"
wait_for "scene IntroVideo" 3 || fail "\"New game\" did not start the intro"
sleep 1
shot intro
wait_for "scene 1_LOCATION" 15 || fail "the intro did not lead into the first location"
sleep 1
shot location

# The leaf at 1200,300 of the 1920 x 1080 scene (origin bottom left).
read -r lx ly <<<"$(at 625 722)"
xdotool mousemove "$lx" "$ly" click 3
wait_for "sequence LookAtLeaf" 3 || fail "a right click on the leaf was not a look"
sleep 0.5
xdotool click 1
wait_for "sequence TakeLeaf" 5 || fail "a click on the leaf did not take it"
sleep 2
xdotool key Escape
wait_for "save slot 1 written" 3 || fail "Escape did not open the menu panel"
sleep 0.5
shot paused
echo "window check passed: the menu, a click, the first location, its leaf and Escape (screenshots in $out)"
