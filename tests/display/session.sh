# session.sh -- sourced by the display tests: the real program on X servers of their own.
#
# Usage, from a test script: program=... music=... and `source session.sh`. Makes a work
# folder with the music in it (the program holds the file open from the end of its start-up
# on, which tells loading from playing) and ends what is left on exit. The dummy sound
# output needs no device and says nothing.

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

# Waits up to 10 s for the start-up to reach the music; $1 names the case.
wait_for_music() {
    for _ in $(seq 200); do
        music_open && break
        sleep 0.05
    done
    music_open || fail "$1: the start-up did not reach the music"
}

# Stops the program as soon as its window is on screen, while the start-up still loads the
# font, the pictures and the music (some 300 ms here). False, with the program ended, when
# the stop came too late (music already open).
stop_while_loading() {
    run_demo
    kill -STOP "$pid"
    music_open || return 0
    kill -CONT "$pid"
    kill -9 "$pid"
    wait "$pid" 2> /dev/null
    pid=
    kill_server
    return 1
}

# A server, the program, "Run Demo", and the program stopped while it loads: tried up to five
# times, since a stop can come too late. The caller acts, then lets the program go on with
# kill -CONT "$pid".
start_caught_loading() {
    for _ in 1 2 3 4 5; do
        start_server
        start_program
        stop_while_loading && return 0
    done
    fail "the start-up was never caught loading"
}
