# Shared by the window tests: run `trickbox` on a virtual X display (Xvfb,
# no window manager) and drive it with xdotool as a player would, watching
# its log file and its trace of game events.
#
#   in_virtual_display "$@"     re-runs the calling script under xvfb-run
#                               (exit 77, skipped, without xvfb-run or xdotool)
#   session_folder OUT          a fresh OUT with a saved game in OUT/data whose
#                               current level is 1; $data is set
#   replays_alike REPLAY TRACE OUT  plays REPLAY headless (it must hold its
#                               expects) and compares its game events with TRACE
#   start_game DATA ARGS...     trickbox --data-dir DATA ARGS... in the
#                               background; $pid and $win are set
#   wait_log PATTERN [N]        until DATA/trickbox.log has N lines matching it (default 1)
#   wait_trace FILE PATTERN [N] the same for the trace FILE
#   count_log PATTERN           how many lines of the log match it now
#   click X Y                   a left click at window point (X, Y)
#   click_until X Y FILE PATTERN [N]  clicks until FILE has N lines matching PATTERN
#                               (for a control that takes a moment to become
#                               pressable; every click is input like any other)
#   press KEY                   a key (xdotool's names: Escape, Return, Up…)
#   resize W H                  the window to W × H points, then waits for the game to see it
#   stop_game                   the window's close path (SIGTERM); $status is its exit status
#   fail MESSAGE                prints the message, the terminal and the log, exits 1
#   at X Y                      rounds design arithmetic: "at 1270*0.5 590" → "635 590"

in_virtual_display() {
    if [ -n "${TRICKBOX_INSIDE_XVFB:-}" ]; then return 0; fi
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$tool is not installed; skipped"
            exit 77
        fi
    done
    TRICKBOX_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1800x1000x24" sh "$0" "$@"
}

session_folder() {
    rm -rf "$1"
    mkdir -p "$1/data"
    data="$1/data"
    printf 'trickbox-store 1\nint key_current_level 1\nint key_last_level 1\nend 2\n' >"$data/trickbox.store"
}

replays_alike() {
    "$trickbox" --headless --replay "$1" >"$3/headless.trace" 2>"$3/headless.err" ||
        fail "the replay did not play to where the session ended: $(cat "$3/headless.err")"
    grep -E '"event":"(scene|won|lost|coins|points|deaths|current|frontier|paused)"' "$3/headless.trace" \
        >"$3/headless.game"
    cmp -s "$3/headless.game" "$2" ||
        fail "the headless replay's game events differ from the window's: $(diff "$2" "$3/headless.game" | head -n 10)"
}

start_game() {
    game_data=$1
    shift
    mkdir -p "$game_data"
    "$trickbox" --data-dir "$game_data" "$@" >"$game_data/terminal.txt" 2>&1 &
    pid=$!
    wait_log "window: scene "
    win=$(xdotool search --name '^Trickbox$' | head -n 1)
    [ -n "$win" ] || fail "no Trickbox window"
    xdotool windowfocus "$win"
    sleep 0.3
}

wait_for() { # FILE PATTERN [N]
    i=0
    while [ $i -lt 600 ]; do
        n=$(grep -c -- "$2" "$1" 2>/dev/null)
        if [ "${n:-0}" -ge "${3:-1}" ]; then return 0; fi
        if ! kill -0 "$pid" 2>/dev/null; then fail "the game ended while waiting for \"$2\""; fi
        sleep 0.05
        i=$((i + 1))
    done
    fail "timed out waiting for \"$2\" in $1"
}

wait_log() { wait_for "$game_data/trickbox.log" "$1" "${2:-1}"; }
wait_trace() { wait_for "$1" "$2" "${3:-1}"; }
count_log() { grep -c -- "$1" "$game_data/trickbox.log" 2>/dev/null; }

click() {
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 0.2
}

click_until() { # X Y FILE PATTERN [N]: until N lines (default 1) match
    tries=0
    while :; do
        n=$(grep -c -- "$4" "$3" 2>/dev/null)
        [ "${n:-0}" -lt "${5:-1}" ] || return 0
        [ $tries -lt 20 ] || fail "clicking ($1, $2) never led to \"$4\""
        click "$1" "$2"
        sleep 0.3
        tries=$((tries + 1))
    done
}

press() {
    xdotool key "$1"
    sleep 0.2
}

resize() {
    xdotool windowsize "$win" "$1" "$2"
    wait_log "window: resized to $1 x $2 pixels"
    sleep 0.2
}

stop_game() {
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
}

fail() {
    echo "FAILED: $1"
    echo "--- terminal:"
    cat "$game_data/terminal.txt" 2>/dev/null
    echo "--- trickbox.log (last 40 lines):"
    tail -n 40 "$game_data/trickbox.log" 2>/dev/null
    [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null
    exit 1
}

at() { awk "BEGIN { printf \"%d %d\", ($1) + 0.5, ($2) + 0.5 }"; }
