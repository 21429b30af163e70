#!/bin/bash
# The real program losing its display: the X server killed, or the program's connection cut
# (xkill), while the setup dialog shows, while the start-up loads and while the programme
# plays. Each time the program must end at once with exit code 0 and say so in exactly one
# line on standard error. Also the server killed while the box of a failed window shows (an
# 8-bit screen has no GL visual): the box's own line, then the one line of the loss.
#
# Usage: display_loss.sh path/to/tidal-hum path/to/Tolvane.mp3. Each case runs on an X
# server of its own (Xvfb), whatever DISPLAY says. Needs Xvfb, xdotool, xkill and xwininfo;
# exits 77 (skipped) without them.
set -u

program=$(realpath "$1")
music=$(realpath "$2")
for tool in Xvfb xdotool xkill xwininfo; do
    command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }
done

line="tidal-hum: the display has gone away; the programme ends"
source "$(dirname "$0")/session.sh"

# Waits up to 10 s for the program to end and checks how it ended: exit code 0, and
# standard error the one line; or, given $2, the line $2 then the one line, besides the
# layer's notes of what SDL said (lines starting "SDL_").
expect_end() {
    local code=running
    for _ in $(seq 200); do
        if ! kill -0 "$pid" 2> /dev/null; then
            wait "$pid"
            code=$?
            break
        fi
        sleep 0.05
    done
    [ "$code" = 0 ] || fail "$1: exit $code, not 0"
    pid=
    if [ -z "${2:-}" ]; then
        [ "$(cat err.txt)" = "$line" ] || fail "$1: standard error is not the one line"
    else
        [ "$(grep -v '^SDL_' err.txt)" = "$2"$'\n'"$line" ] ||
            fail "$1: standard error is not the box's line, then the one line"
    fi
    [ -n "$server" ] && kill_server
    echo "$1: exit 0, one line"
}

# --- In the setup dialog ----------------------------------------------------------------------
start_server
start_program
kill_server
expect_end "server killed in the dialog"

start_server
start_program
xkill -id "$dialog" > /dev/null
expect_end "dialog's connection cut"

# --- During the start-up's loading --------------------------------------------------------------
# The program is stopped as soon as its window is seen, the server killed, and the program
# let go on. A stop that came too late (music already open) is tried again.
start_caught_loading
kill_server
kill -CONT "$pid"
expect_end "server killed while loading"

# --- While the programme plays ------------------------------------------------------------------
for how in "server killed" "window's connection cut"; do
    start_server
    start_program
    run_demo
    wait_for_music "$how"
    sleep 1
    kill -0 "$pid" 2> /dev/null || fail "$how: the program ended while playing"
    if [ "$how" = "server killed" ]; then
        kill_server
    else
        xkill -id "$demo" > /dev/null
    fi
    expect_end "$how while playing"
done

# --- While the box of a failed window shows ----------------------------------------------------
# SDL shows the box from a child process of the program's, which loses the display too.
start_server 8
start_program
xdotool key Return
for _ in $(seq 200); do
    xwininfo -root -tree | grep -q '"System error\.\.\."' && break
    sleep 0.05
done
xwininfo -root -tree | grep -q '"System error\.\.\."' || fail "no box for the failed window"
kill_server
expect_end "server killed with a box on screen" "System error...: Failed to create window."
