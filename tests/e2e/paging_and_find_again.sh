#!/usr/bin/env bash
# The real editor in a real X server, driven by the keyboard: two new pages from the command
# line (files not there yet), Ctrl+PgDn to the second, "ab ab" typed, Find/Replace for "ab"
# (Enter finds the first), Esc, F3 for the next "ab" without the dialog, a typed X over it,
# and Ctrl+S. The second page's file then holds "ab X" and the first page has none yet. Then
# the page list (opened by a click on the page button) goes back to the first page with Down
# and Enter, where a typed Z and Ctrl+S make the first page's file.
set -u
binary="$1"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session

# Saves the current page with Ctrl+S, until file $1 is there. A page whose file was named but
# typed in since may ask where to save it, offering its name: Return saves it there.
save_page() {
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key --delay 80 ctrl+s
    for _ in $(seq 50); do
        [ -s "$1" ] && break
        chooser=$(xdotool search --onlyvisible --name '^Save Web Page As$' 2>/dev/null | head -n1)
        if [ -n "$chooser" ]; then
            xdotool windowfocus --sync "$chooser" 2>/dev/null || true
            xdotool key Return
            break
        fi
        sleep 0.1
    done
    for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done
}

mkdir "$work/wd"
(cd "$work/wd" && ELVARIN_CHECK_EDITOR=1 exec "$binary" a.htm b.htm) >"$work/editor.log" 2>&1 &
editor=$!

wait_main_window
click_splash_away

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 80 ctrl+Next
xdotool type --delay 30 'ab ab'
xdotool key --delay 80 ctrl+f
find=$(window_named Find)
[ -n "$find" ] || fail "Ctrl+F opened no Find window"
xdotool windowfocus --sync "$find" 2>/dev/null || true
xdotool type --delay 30 'ab'
xdotool key --delay 80 Return Escape
for _ in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^Find$' 2>/dev/null)" ] && break; sleep 0.1; done
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 80 F3
xdotool type --delay 30 'X'
save_page "$work/wd/b.htm"
[ "$(cat "$work/wd/b.htm" 2>/dev/null)" = 'ab X' ] ||
    fail "b.htm holds \"$(cat "$work/wd/b.htm" 2>/dev/null)\", not \"ab X\""
[ -e "$work/wd/a.htm" ] && fail "a.htm was written: \"$(cat "$work/wd/a.htm")\""

# The page button sits under the editor, 4627 twips (its middle) from the left and 18 pixels
# above the window's bottom edge.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 4627 * 96 / 1440)) $((Y + HEIGHT - 18)) click 1
list=$(window_named 'View Page')
[ -n "$list" ] || fail "the page button opened no page list"
xdotool windowfocus --sync "$list" 2>/dev/null || true
xdotool key --delay 80 Down Return
for _ in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^View Page$' 2>/dev/null)" ] && break; sleep 0.1; done
[ -z "$(xdotool search --onlyvisible --name '^View Page$' 2>/dev/null)" ] || fail "Enter left the page list open"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool type --delay 30 'Z'
save_page "$work/wd/a.htm"
[ "$(cat "$work/wd/a.htm" 2>/dev/null)" = 'Z' ] ||
    fail "a.htm holds \"$(cat "$work/wd/a.htm" 2>/dev/null)\", not \"Z\""
[ "$(cat "$work/wd/b.htm")" = 'ab X' ] || fail "b.htm was changed again: \"$(cat "$work/wd/b.htm")\""
echo "PASS: Ctrl+PgDn paged, F3 found the next match, the page list went back by Down and Enter, and each change was saved on its page"
