#!/usr/bin/env bash
# The real editor in a real X server: open a UTF-8 page with LF line ends from the command
# line, type "aé€日" and Enter through real key events, save with Ctrl+S, and check the bytes
# of the saved file.
set -u
binary="$1"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session

mkdir -p "$work/wd/site"
page="$work/wd/site/page.htm"
printf '<meta charset="utf-8">\n<p>caf\xc3\xa9</p>\n' >"$page"
printf 'a\xc3\xa9\xe2\x82\xac\xe6\x97\xa5\n<meta charset="utf-8">\n<p>caf\xc3\xa9</p>\n' >"$work/expected"
(cd "$work/wd" && exec "$binary" site/page.htm) >"$work/editor.log" 2>&1 &
editor=$!

wait_main_window
click_splash_away

xdotool windowfocus --sync "$main" 2>/dev/null || true
# Keys go to the window that has the focus when they arrive: wait until it is the editor's.
for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] || fail "the editor never got the focus"
sleep 0.2
# One character a command: xdotool maps each onto a spare key for the moment of its press. A
# key mapped so is sometimes lost when it is the very first key the X client gets (about one
# run in twelve under load), so an ordinary key goes first.
for character in a é € 日; do
    xdotool type --delay 80 "$character"
    sleep 0.2
done
xdotool key --delay 50 Return
sleep 0.3
xdotool key --delay 50 ctrl+s
# The page goes back to its own file; where a page opened from a file is first asked a place,
# the chooser offers the file's name in the working directory, and the page is saved there.
saved=""
chooser=""
for _ in $(seq 50); do
    for file in "$page" "$work/wd/page.htm"; do
        cmp -s "$file" "$work/expected" && saved=$file
    done
    [ -n "$saved" ] && break
    if [ -z "$chooser" ]; then
        chooser=$(xdotool search --onlyvisible --name '^Save Web Page As$' 2>/dev/null | head -n1)
        if [ -n "$chooser" ]; then
            xdotool windowfocus --sync "$chooser" 2>/dev/null || true
            xdotool key Return
        fi
    fi
    sleep 0.1
done
[ -n "$saved" ] || fail "no saved page holds the typed text: $(od -An -c "$page" | tr -s ' ' | head -c 300)"

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 50 ctrl+q
question=$(window_named 'Exit Elvarin')
[ -n "$question" ] || fail "the exit question never appeared"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Return
editor_ended
echo "PASS: typed é€日 into a UTF-8 page and saved it as UTF-8"
