#!/bin/sh
# Runs `trickbox` in a window on a virtual X display and closes the window
# after a number of frames through the window-close event: the game must
# start, show its first scene (EXPECTED_SCENE when given), and quit cleanly
# with exit status 0 and the store written. Its log goes to trickbox.log in
# the data folder; the terminal stays quiet: at most the one line about sound
# (the virtual machine may have no sound device), nothing of the sound
# library's own.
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
# SDL_AUDIODRIVER stays as the machine has it: the sound device is probed for real.
TRICKBOX_CLOSE_AFTER_FRAMES=120 timeout 90 xvfb-run -a -s "-screen 0 1600x900x24" \
    "$trickbox" --data-dir "$data" >"$data/out.txt" 2>&1
status=$?
log="$data/trickbox.log"
fail() {
    echo "FAILED: $1"
    echo "--- terminal:"
    cat "$data/out.txt"
    echo "--- trickbox.log:"
    cat "$log" 2>/dev/null
    exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$log" ] || fail "no log file in the data folder"
grep -q "window: .* pixels" "$log" || fail "no window was opened"
grep -q "window: scene " "$log" || fail "no scene was shown"
if [ -n "$expected" ]; then
    grep -q "window: scene $expected\$" "$log" || fail "the scene $expected was not shown"
fi
grep -q "window: closing after 120 frames" "$log" || fail "the window did not close on the close event"
[ -f "$data/trickbox.store" ] || fail "the store was not flushed on exit"
lines=$(grep -c . "$data/out.txt")
[ "$lines" -le 1 ] || fail "the terminal got $lines lines; at most the one about sound was expected"
if [ "$lines" -eq 1 ]; then
    grep -q "^audio: " "$data/out.txt" || fail "the terminal got a line that is not about sound"
fi
echo "ok: $(grep 'window: scene' "$log" | sed 's/^[0-9:.]* //' | tr '\n' ' ')"
