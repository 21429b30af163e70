#!/bin/bash
# The real program's window destroyed by another X client (xdotool windowclose, an
# XDestroyWindow of its own) while the programme plays, as soon as the window appears, and
# while the start-up still loads (the program stopped meanwhile). Each time the program must
# take it as a close: the normal shutdown within a few seconds, exit code 0, no message box
# (no "System error..." line on standard error), no crash, and not the end of a lost display.
#
# Usage: window_destroyed.sh path/to/tidal-hum path/to/Tolvane.mp3. Each case runs on an X
# server of its own (Xvfb), whatever DISPLAY says. Needs Xvfb and xdotool; exits 77 (skipped)
# without them.
set -u

program=$(realpath "$1")
music=$(realpath "$2")
for tool in Xvfb xdotool; do
    command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
source "$(dirname "$0")/session.sh"

# Far more than the shutdown takes (well under a second), far less than the programme left.
bound_seconds=5

# Destroys the demo window from a client of its own and notes when.
destroy_window() {
    xdotool windowclose "$demo" || fail "$1: xdotool could not destroy the window"
    destroyed_at=$(date +%s%N)
}

# Waits for the program to end and checks that it ended as a close does; $1 names the case.
expect_close() {
    local code=running
    for _ in $(seq $((bound_seconds * 20))); do
        if ! kill -0 "$pid" 2> /dev/null; then
            wait "$pid"
            code=$?
            break
        fi
        sleep 0.05
    done
    [ "$code" != running ] || fail "$1: still running ${bound_seconds} s after the window went"
    pid=
    [ "$code" = 0 ] || fail "$1: exit $code, not 0"
    ! grep -q '^System error\.\.\.' err.txt || fail "$1: a message box was shown"
    ! grep -q 'display has gone away' err.txt || fail "$1: ended as a lost display"
    kill_server
    echo "$1: exit 0 after $((($(date +%s%N) - destroyed_at) / 1000000)) ms, no box"
}

start_server
start_program
run_demo
wait_for_music "destroyed while playing"
sleep 1
kill -0 "$pid" 2> /dev/null || fail "the program ended while playing"
destroy_window "destroyed while playing"
expect_close "destroyed while playing"

start_server
start_program
run_demo
destroy_window "destroyed as it appeared"
expect_close "destroyed as it appeared"

# The destruction waits, unseen, until the start-up has loaded everything.
start_caught_loading
destroy_window "destroyed while loading"
kill -CONT "$pid"
expect_close "destroyed while loading"
