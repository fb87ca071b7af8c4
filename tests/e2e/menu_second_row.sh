#!/usr/bin/env bash
# The real editor in a real X server, driven by real keystrokes: the titles on the menu bar's
# second row (Special Characters, Frames ...) are reached with Alt and the arrow keys, to the
# right from File and to the left round from File, and Enter on them opens their dialogs.
set -u
binary=$(realpath "$1")
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "SKIP: Xvfb or xdotool is not installed"
    exit 77
fi
work=$(mktemp -d)
trap 'kill "$editor" "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
    echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"
    exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"

fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/wd"
(cd "$work/wd" && exec "$binary") >"$work/editor.log" 2>&1 &
editor=$!

main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Elvarin HTML Editor$' | head -n1)
[ -n "$main" ] || fail "the main window never appeared"
splash=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --class 'elvarin' 2>/dev/null); do
        [ "$id" = "$main" ] && continue
        splash=$id
    done
    [ -n "$splash" ] && break
    sleep 0.1
done
[ -n "$splash" ] || fail "the splash never appeared"
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
for _ in $(seq 50); do
    xdotool search --onlyvisible --class elvarin 2>/dev/null | grep -qx "$splash" || break
    sleep 0.1
done

# Waits for a visible window with this exact title and closes it with Escape.
expect_window() {
    local title="$1" found=""
    for _ in $(seq 50); do
        found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "$2: the window \"$title\" never appeared"
    xdotool windowfocus --sync "$found" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -qx "$found" || return 0
        sleep 0.1
    done
    fail "$2: the window \"$title\" stayed open after Escape"
}

# File, Edit, Document, Headings, Font Styles, Hyperlink, Color, Image, List, Table, Form:
# eleven steps to the right lead to Special Characters on the second row.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 60 alt
for _ in $(seq 11); do xdotool key --delay 60 Right; done
xdotool key Return
expect_window "Special Characters" "Alt, 11 x Right, Enter"

# To the left from File: Help, Preview, Hide Tags, Frames.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 60 alt
for _ in $(seq 4); do xdotool key --delay 60 Left; done
xdotool key Return
expect_window "Frame Constructor" "Alt, 4 x Left, Enter"

kill "$editor" 2>/dev/null
echo "PASS: the second row of the menu bar from the keyboard"
