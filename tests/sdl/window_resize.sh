#!/bin/sh
# Resizing the window never hides a control: the running scene keeps the
# width it was built for and is shown whole, fitted and centred; a dialog
# opened later in it is laid out for it too; the next scene is built for the
# new width. Played as a player would, with clicks where the controls must
# now be drawn (the game's pause state comes from the session's trace):
#   - level 1 built at 1340 × 640, the window widened to 1600 × 640: the
#     pause button (W − 70, H − 50) is 130 points right of where it was; the
#     pause menu opens, its close button (C + (169, 105)) closes it;
#   - the window narrowed to 900 × 640: the level is scaled by 900/1340 with
#     bars above and below; the pause button and the pause menu's home button
#     (C − (125, 0)) are hit where that puts them; home builds the main menu
#     for 900 × 640;
#   - the window made 1600 × 700: the exit confirmation's buttons (where the
#     log says they are) lie inside the window, 取消 and Enter keep the game,
#     退出 ends it. A screenshot of the box is kept in OUT.
# The session's replay, played headless, must give the same game events.
#   usage: window_resize.sh TRICKBOX OUT
. "$(dirname "$0")/window_helpers.sh"
in_virtual_display "$@"
set -u
trickbox=$1
out=$2
session_folder "$out"
trace="$out/window.trace"

start_game "$data" --record "$out/session.replay" --trace "$trace"
wait_log "window: scene MainScene"
click 670 416 # play: C + (0, -96)
wait_log "window: scene LevelSelectorScene"
click 530 160 # the tile of level 1
wait_log "window: scene GameSceneFTo"

resize 1600 640
click $(at "130 + 1270" 50) # the pause button, 130 points right
wait_trace "$trace" '"event":"paused","value":true'
click $(at "130 + 670 + 169" "640 - (320 + 105)") # the pause menu's close button
wait_trace "$trace" '"event":"paused","value":false'

resize 900 640
s=0.671642 # 900 / 1340
bar=105.0746 # (640 - 640 * s) / 2
click $(at "1270 * $s" "$bar + 50 * $s") # the pause button
wait_trace "$trace" '"event":"paused","value":true' 2
click $(at "(670 - 125) * $s" "$bar + 320 * $s") # the pause menu's home button
wait_log "window: scene MainScene" 2

resize 1600 700
press Escape
wait_log "window: message box 提示 / 你确定要退出游戏？"
line=$(grep "window: message box 提示 / " "$data/trickbox.log" | tail -n 1)
boxes=$(echo "$line" | sed 's/.*(window points): //')
for pair in cancel:取消 quit:退出; do
    name=${pair%%:*}
    button=${pair#*:}
    rect=$(echo "$boxes" | tr ',' '\n' | grep -A3 "$button at" | tr '\n' ' ' | sed "s/.*$button at //")
    set -- $(echo "$rect" | tr 'x' ' ')
    [ $# -ge 4 ] || fail "no place logged for $button: $line"
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le 1600 ] && [ $(($2 + $4)) -le 700 ] ||
        fail "$button at $rect is not inside the 1600 x 700 window"
    eval "x_$name=$(($1 + $3 / 2)) y_$name=$(($2 + $4 / 2))"
done
press F12
wait_log "screenshot saved: "
cp "$(grep 'screenshot saved: ' "$data/trickbox.log" | tail -n 1 | sed 's/.*screenshot saved: //')" "$out/exit-confirmation.png"
click "$x_cancel" "$y_cancel"
wait_log "window: message box 提示: 取消"
press Escape
wait_log "window: message box 提示 / " 2
press Return # the focus is on 取消
wait_log "window: message box 提示: 取消" 2
press Escape
wait_log "window: message box 提示 / " 3
click "$x_quit" "$y_quit"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "window: the player confirmed the exit" "$data/trickbox.log" || fail "退出 did not end the game"

# The same session, headless, from its replay.
replays_alike "$out/session.replay" "$trace" "$out"
echo "ok: the controls were where the fitted scenes draw them; replay $out/session.replay"
