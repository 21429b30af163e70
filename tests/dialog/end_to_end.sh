#!/bin/bash
# The real program under a real X client: the setup dialog appears, choices made with the
# mouse start the demo in a window of the chosen size, Escape in the demo ends the process
# with exit code 0; Escape in the dialog ends it with exit code 0 before any demo window;
# without a display it says so and ends with exit code 0.
#
# Usage: end_to_end.sh path/to/tidal-hum. Needs DISPLAY (Xvfb in CI), xdotool, xwininfo,
# xprop and ImageMagick's import/convert; exits 77 (skipped) without them.
set -u

program=$(realpath "$1")
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
for tool in xdotool xwininfo xprop import convert; do
    command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }
done

work=$(mktemp -d)
pid=
# An idle client for the whole script: without one the X server resets each time the
# program, its last client, ends, and refuses connections for that moment.
xprop -root -spy > /dev/null 2>&1 &
holder=$!
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    kill "$holder" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" # no music file here: the demo runs silent

fail() { echo "FAIL: $*"; [ -f out.txt ] && sed 's/^/  program: /' out.txt; exit 1; }

# The id of the first visible window whose title is exactly $1, waiting up to $2 seconds.
find_window() {
    timeout "$2" xdotool search --sync --onlyvisible --name "^$1\$" 2> /dev/null | head -1
}

# "width height x y" of a window.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                             /Width:/ {w=$2} /Height:/ {h=$2} END {print w, h, x, y}'
}

# Waits up to $1 seconds for the program to end; sets code to its exit code (or "running").
wait_exit() {
    code=running
    for _ in $(seq $(($1 * 20))); do
        if ! kill -0 "$pid" 2> /dev/null; then
            wait "$pid"
            code=$?
            pid=
            return
        fi
        sleep 0.05
    done
}

# Clicks at a point given in the dialog's units (relative to its client area's corner).
click_du() {
    local x=$((dx + ($1 * bx + 2) / 4)) y=$((dy + ($2 * by + 4) / 8))
    xdotool mousemove --sync "$x" "$y" click 1
}

screen=$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
read -r sw sh <<< "$screen"

# --- Run 1: choose 800x600 in a window, run, Escape ------------------------------------------
"$program" > out.txt 2>&1 &
pid=$!
dialog=$(find_window "Tidal Hum Setup" 10)
[ -n "$dialog" ] || fail "the setup dialog did not appear"
read -r dw dh dx dy <<< "$(geometry "$dialog")"
# 200 x 100 dialog units: the base units follow from the width.
bx=$((dw / 50))
by=$(((dh * 8 + 50) / 100))
[ "$dw" -eq $((50 * bx)) ] && [ "$dh" -eq $(((100 * by + 4) / 8)) ] ||
    fail "dialog is ${dw}x${dh}, not 200 x 100 dialog units"
[ "$bx" -ge 4 ] && [ "$by" -ge 8 ] || fail "dialog font too small: base units $bx x $by"
[ $((2 * dx + dw - sw)) -ge -2 ] && [ $((2 * dx + dw - sw)) -le 2 ] &&
    [ $((2 * dy + dh - sh)) -ge -2 ] && [ $((2 * dy + dh - sh)) -le 2 ] ||
    fail "dialog at $dx,$dy is not centred on the ${sw}x${sh} screen"
# Not resizable (minimum and maximum size are its size), a modal dialog to the window manager.
hints=$(xprop -id "$dialog" WM_NORMAL_HINTS _NET_WM_WINDOW_TYPE _NET_WM_STATE)
grep -q "minimum size: $dw by $dh" <<< "$hints" && grep -q "maximum size: $dw by $dh" <<< "$hints" &&
    grep -q "_NET_WM_WINDOW_TYPE_DIALOG" <<< "$hints" && grep -q "_NET_WM_STATE_MODAL" <<< "$hints" ||
    fail "dialog window hints: $hints"
# Its texts: dark pixels in the boxes of the two group boxes' titles, the about panel and
# the two buttons (rectangles in dialog units), on the light dialog.
import -window "$dialog" dialog.png || fail "no screenshot of the dialog"
for box in "3 2 60 8" "3 50 60 8" "128 8 65 40" "133 63 54 14" "133 80 54 14"; do
    read -r x y w h <<< "$box"
    dark=$(convert dialog.png -crop "$((w * bx / 4))x$((h * by / 8))+$((x * bx / 4))+$((y * by / 8))" \
        -colorspace Gray -threshold 40% -negate -format "%[fx:mean]" info:)
    awk -v d="$dark" 'BEGIN {exit !(d > 0.03 && d < 0.6)}' || fail "no text in box $box ($dark)"
done
click_du 14 78 # "800x600"
click_du 74 88 # "Fullscreen", off
xdotool key Return
demo=$(find_window "Tidal Hum" 30)
[ -n "$demo" ] || fail "the demo window did not appear"
[ -z "$(xdotool search --onlyvisible --name '^Tidal Hum Setup$')" ] ||
    fail "the dialog is still on screen with the demo"
read -r ww wh _ _ <<< "$(geometry "$demo")"
[ "$ww" -eq 800 ] && [ "$wh" -eq 600 ] || fail "demo window is ${ww}x${wh}, not 800x600"
# Escape is looked at after each presented frame: hold it down until the program has ended
# (start-up may still be loading pictures when the window appears).
xdotool windowfocus --sync "$demo" keydown Escape
wait_exit 20
xdotool keyup Escape
[ "$code" = 0 ] || fail "Escape in the demo: exit $code, not 0"
echo "run 1: dialog ${dw}x${dh} at $dx,$dy; demo ${ww}x${wh}; exit 0"

# --- Run 2: Escape in the dialog --------------------------------------------------------------
"$program" > out.txt 2>&1 &
pid=$!
dialog=$(find_window "Tidal Hum Setup" 10)
[ -n "$dialog" ] || fail "the setup dialog did not appear (run 2)"
xdotool key Escape
wait_exit 10
[ "$code" = 0 ] || fail "Escape in the dialog: exit $code, not 0"
[ -z "$(xdotool search --name '^Tidal Hum$')" ] || fail "a demo window exists after Escape"
[ ! -s out.txt ] || fail "unexpected output after Escape in the dialog"
echo "run 2: Escape in the dialog; exit 0, no demo window"

# --- Run 3: no display ------------------------------------------------------------------------
env -u DISPLAY -u WAYLAND_DISPLAY "$program" > out.txt 2>&1 &
pid=$!
wait_exit 10
[ "$code" = 0 ] || fail "without a display: exit $code, not 0"
[ "$(cat out.txt)" = "tidal-hum: no display to show the setup dialog on" ] ||
    fail "without a display: not the one line saying so"
echo "run 3: no display; exit 0: $(head -1 out.txt)"
