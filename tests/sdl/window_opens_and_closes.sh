#!/bin/sh
# Runs `trickbox` in a window on a virtual X display and closes the window
# after a number of frames through the window-close event: the game must
# start, show its first scene (EXPECTED_SCENE when given), and quit cleanly
# with exit status 0 and the store written.
#   usage: window_opens_and_closes.sh TRICKBOX [EXPECTED_SCENE]
set -u
trickbox=$1
expected=${2:-}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed; skipped"
    exit 77
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
TRICKBOX_CLOSE_AFTER_FRAMES=120 SDL_AUDIODRIVER=dummy \
    timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" "$trickbox" --data-dir "$data" >"$data/out.log" 2>&1
status=$?
fail() {
    echo "FAILED: $1"
    cat "$data/out.log"
    exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "window: .* pixels" "$data/out.log" || fail "no window was opened"
grep -q "window: scene " "$data/out.log" || fail "no scene was shown"
if [ -n "$expected" ]; then
    grep -q "window: scene $expected\$" "$data/out.log" || fail "the scene $expected was not shown"
fi
grep -q "window: closing after 120 frames" "$data/out.log" || fail "the window did not close on the close event"
[ -f "$data/trickbox.store" ] || fail "the store was not flushed on exit"
echo "ok: $(grep 'window: scene' "$data/out.log" | tr '\n' ' ')"
