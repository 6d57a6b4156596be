#!/bin/sh
# `trickbox --record FILE`: a session played in the window, with input
# injected as the window's own (xdotool: clicks, a two-finger drag, a shake,
# a tilt held on the arrow keys, the back and menu keys, a resize, the exit
# box), is written as a replay; played headless, the replay gives the game
# events the window traced (scenes, the win, coins, points, deaths, levels,
# pause), frame by frame, and ends where the session ended.
#   usage: window_record_replay.sh TRICKBOX OUT
. "$(dirname "$0")/window_helpers.sh"
in_virtual_display "$@"
set -u
trickbox=$1
out=$2
session_folder "$out"
replay="$out/session.replay"
trace="$out/window.trace"

start_game "$data" --record "$replay" --trace "$trace"
wait_log "window: scene MainScene"
press F1 # the menu key: nothing on the main menu
click 670 416 # play
wait_log "window: scene LevelSelectorScene"
click 530 160 # level 1
wait_log "window: scene GameSceneFTo"
# Two fingers: Ctrl with the mouse, the second finger mirrored about the centre.
xdotool keydown ctrl mousemove --window "$win" 600 150 mousedown 1 mousemove --window "$win" 650 170 \
    mousemove --window "$win" 700 200 mouseup 1 keyup ctrl
sleep 0.3
press s # a shake
sleep 0.8
xdotool keydown Up # the phone turned over: level 1 is won
wait_trace "$trace" '"event":"won"'
xdotool keyup Up
scenes=$(count_log "window: scene ")
# The won dialog's "next" (C + (140, -85)) opens level 2, whichever scene class it is.
click_until 810 405 "$data/trickbox.log" "window: scene .*" $((scenes + 1))
press F1 # the menu key: the pause menu
wait_trace "$trace" '"event":"paused","value":true'
click 545 320 # the pause menu's home: C − (125, 0)
wait_log "window: scene MainScene" 2
resize 1200 700
press Escape # the back key: the exit confirmation
wait_log "window: message box 提示 / "
rect=$(grep "window: message box 提示 / " "$data/trickbox.log" | tail -n 1 | sed 's/.*退出 at //')
set -- $(echo "$rect" | tr ',x' '  ')
[ $# -ge 4 ] || fail "no place logged for 退出"
click $(($1 + $3 / 2)) $(($2 + $4 / 2))
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "^expect scene MainScene" "$replay" || fail "the replay does not end with where the session ended"
for line in "^down 1 " "^accel " "^key menu" "^key back" "^resize 1200 700"; do
    grep -q "$line" "$replay" || fail "the replay has no \"$line\" line"
done

replays_alike "$replay" "$trace" "$out"
grep -q '"event":"won"' "$out/headless.game" || fail "the headless replay did not win level 1"
echo "ok: $(wc -l <"$trace") game events alike; replay $replay"
