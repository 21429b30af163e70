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
work=$(mktemp -d)
pid=
server=
cleanup() {
    [ -n "$pid" ] && kill -CONT "$pid" 2> /dev/null && kill -9 "$pid" 2> /dev/null
    [ -n "$server" ] && kill "$server" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# Music on: the program holds the file open from the end of its start-up on, which tells
# loading from playing. The dummy output needs no sound device and says nothing.
cp "$music" Tolvane.mp3
export SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; [ -f err.txt ] && sed 's/^/  program: /' err.txt; exit 1; }

# An X server of its own, with a screen of depth $1 (24 when not given): sets server (its
# pid) and DISPLAY.
start_server() {
    rm -f display.txt
    Xvfb -displayfd 3 -screen 0 "1280x1024x${1:-24}" -nolisten tcp -noreset 3> display.txt \
        2> /dev/null &
    server=$!
    for _ in $(seq 200); do
        [ -s display.txt ] && break
        sleep 0.05
    done
    [ -s display.txt ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 display.txt)"
}

# Ends the X server: it drops every connection, as one that crashes does, but cleans up its
# socket and lock file.
kill_server() {
    kill "$server"
    wait "$server" 2> /dev/null
    server=
}

# The program with its setup dialog on screen; sets pid and dialog.
start_program() {
    "$program" > /dev/null 2> err.txt &
    pid=$!
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tidal Hum Setup$' 2> /dev/null |
        head -1)
    [ -n "$dialog" ] || fail "the setup dialog did not appear"
}

# "Run Demo" (Enter), then waits until the demo window is on screen, looking every 10 ms;
# sets demo.
run_demo() {
    xdotool key Return
    demo=
    for _ in $(seq 1000); do
        demo=$(xdotool search --onlyvisible --name '^Tidal Hum$' 2> /dev/null | head -1)
        [ -n "$demo" ] && return
        sleep 0.01
    done
    fail "the demo window did not appear"
}

# True once the start-up has reached the music (the last step before the programme plays).
music_open() { ls -l "/proc/$pid/fd" 2> /dev/null | grep -q '/Tolvane\.mp3$'; }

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
# The window appears before the font, the pictures and the music are loaded (some 300 ms
# here): the program is stopped as soon as its window is seen, the server killed, and the
# program let go on. A stop that came too late (music already open) is tried again.
for attempt in 1 2 3 4 5; do
    start_server
    start_program
    run_demo
    kill -STOP "$pid"
    if music_open; then
        kill -CONT "$pid"
        kill -9 "$pid"
        wait "$pid" 2> /dev/null
        pid=
        kill_server
        [ "$attempt" = 5 ] && fail "the start-up was never caught loading"
        continue
    fi
    kill_server
    kill -CONT "$pid"
    expect_end "server killed while loading"
    break
done

# --- While the programme plays ------------------------------------------------------------------
for how in "server killed" "window's connection cut"; do
    start_server
    start_program
    run_demo
    for _ in $(seq 200); do
        music_open && break
        sleep 0.05
    done
    music_open || fail "$how: the start-up did not reach the music"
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
