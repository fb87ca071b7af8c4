#!/usr/bin/env bash
# The real editor started on a page with a line too long for the widget's view, so that the
# long-line view shows it from the first paint, before the window has its final size: the
# view must fill the whole text area. A click in the middle of the text area puts the caret on
# a line there (typed "X" lands on it), and PgDn from the top moves by a screenful (typed "Y"
# lands far below the first lines). Ctrl+S writes both into the page's file.
set -u
binary="$1"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session

mkdir "$work/wd"
{
    printf '<p>%s</p>\r\n' "$(head -c 20000 /dev/zero | tr '\0' 'x')"
    for n in $(seq -w 2 300); do printf 'line %s\r\n' "$n"; done
} >"$work/wd/long.htm"
(cd "$work/wd" && ELVARIN_CHECK_EDITOR=1 exec "$binary" long.htm) >"$work/editor.log" 2>&1 &
editor=$!

wait_main_window
click_splash_away

xdotool windowfocus --sync "$main" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
xdotool type --delay 30 'X'
xdotool key --delay 50 ctrl+Home Next
xdotool type --delay 30 'Y'
cp "$work/wd/long.htm" "$work/before.htm"
xdotool key --delay 50 ctrl+s
for _ in $(seq 50); do
    cmp -s "$work/wd/long.htm" "$work/before.htm" || break
    sleep 0.1
done
cmp -s "$work/wd/long.htm" "$work/before.htm" && fail "Ctrl+S wrote nothing"

# The line numbers (from 1) that hold the typed letters.
x_line=$(grep -n 'X' "$work/wd/long.htm" | cut -d: -f1)
y_line=$(grep -n 'Y' "$work/wd/long.htm" | cut -d: -f1)
[ -n "$x_line" ] || fail "the X typed after the click is not in the page"
[ -n "$y_line" ] || fail "the Y typed after PgDn is not in the page"
# The text area is several hundred pixels high: its middle is well below the third line, and a
# screenful is more than ten lines.
[ "$x_line" -gt 5 ] || fail "a click in the middle of the text area put the caret on line $x_line"
[ "$y_line" -gt 10 ] || fail "PgDn from the first line went to line $y_line"
xdotool key --delay 50 ctrl+q
question=$(window_named 'Exit Elvarin')
[ -n "$question" ] && xdotool windowfocus --sync "$question" 2>/dev/null && xdotool key alt+y
editor_ended || fail "the editor is still running after Exit"
echo "PASS: the long-line view filled the text area from the start (click on line $x_line, PgDn to line $y_line)"
