#!/bin/bash
# Runs the real program in an X session with a window manager: it must show
# a window titled "Tamvolo" centred at 565 x 420 (frame included), close
# through the window manager, and come back at the same place and size.
# Then the window tests run in the same session.
# Usage: smoke_test.sh <tamvolo> [<window tests>]
set -u
APP=$1
WINDOW_TESTS=${2:-}
WORK=$(mktemp -d)
XVFB_PID=
WM_PID=
APP_PID=

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# A free display: the server picks it and reports it. Without -noreset the
# server resets each time its last client leaves, and refuses the clients that
# connect meanwhile.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 150); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
[ -s "$WORK/display" ] || fail "the X server did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=:$(head -1 "$WORK/display")
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$WORK/config
mkdir -p "$XDG_CONFIG_HOME"
export XDG_STATE_HOME=$WORK/state

openbox >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 200); do
    wm_ready && break
    kill -0 "$WM_PID" 2>/dev/null || fail "the window manager ended: $(cat "$WORK/openbox.log")"
    sleep 0.1
done
wm_ready || fail "the window manager did not start: $(cat "$WORK/openbox.log")"

# The frame's geometry as "x y width height".
frame_of() {
    local parent
    parent=$(xwininfo -id "$1" -tree | awk '/Parent window id/ {print $4}')
    xwininfo -id "$parent" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}

# Waits until the window's frame holds still (the window manager frames the
# window a moment after it maps, and the program then places it once more),
# and sets FRAME to it.
settled_frame_of() {
    local last= same=0
    for _ in $(seq 60); do
        sleep 0.25
        FRAME=$(frame_of "$1")
        if [ "$FRAME" = "$last" ]; then
            same=$((same + 1))
            [ "$same" -ge 4 ] && return
        else
            same=0
            last=$FRAME
        fi
    done
    fail "the frame did not hold still; last $FRAME"
}

run_once() {
    "$APP" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tamvolo$' | head -1)
    [ -n "$WIN" ] || fail "no visible window titled Tamvolo: $(cat "$WORK/app.log")"
    settled_frame_of "$WIN"
    if [ "${1:-}" = shrink ]; then
        # The window manager is asked for less than the minimum outer size.
        xdotool windowsize "$WIN" 200 150
        sleep 1
        read -r _ _ w h <<<"$(frame_of "$WIN")"
        [ "$w" -ge 565 ] && [ "$h" -ge 420 ] || fail "sized down to a $w x $h frame"
        SHRUNK="$w $h"
    fi
    xdotool windowactivate --sync "$WIN" >/dev/null 2>&1
    xdotool key --clearmodifiers alt+F4
    for _ in $(seq 100); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$APP_PID" 2>/dev/null; then
        fail "the program did not end after Alt+F4"
    fi
    wait "$APP_PID"
    local rc=$?
    APP_PID=
    [ "$rc" -eq 0 ] || fail "the program ended with status $rc"
}

run_once
FIRST=$FRAME
[ "$FIRST" = "357 302 565 420" ] || fail "first run: frame $FIRST, not centred at 565 x 420"
run_once
[ "$FRAME" = "$FIRST" ] || fail "second run: frame $FRAME, first run $FIRST (the window creeps)"
echo "frame $FIRST on both runs"
run_once shrink
[ "$SHRUNK" = "565 420" ] || fail "the smallest frame is $SHRUNK, not 565 x 420"

if [ -n "$WINDOW_TESTS" ]; then
    # The window tests again, under a real window manager: the frame, the
    # outer bounds round trip and the keys as X delivers them.
    "$WINDOW_TESTS" || fail "the window tests fail under X with a window manager"
fi
echo "PASS"
