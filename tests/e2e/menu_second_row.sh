#!/usr/bin/env bash
# The real editor in a real X server, driven by real keystrokes: the titles on the menu bar's
# second row (Special Characters, Frames ...) are reached with Alt and the arrow keys, to the
# right from File and to the left round from File, and Enter on them opens their dialogs.
set -u
binary=$(realpath "$1")
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session

mkdir "$work/wd"
(cd "$work/wd" && exec "$binary") >"$work/editor.log" 2>&1 &
editor=$!

wait_main_window
click_splash_away

# Waits for a visible window with this exact title and closes it with Escape.
expect_window() {
    local title="$1" found
    found=$(window_named "$title")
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
