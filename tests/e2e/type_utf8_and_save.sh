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
# Keys for é, € and 日 in the X server's keymap before the editor starts. A character the keymap
# lacks is typed by xdotool on a spare key that it maps for the moment of the press; the editor
# reads the new mapping from the server when the notice of it arrives, and by then xdotool may
# have taken it back, so the key reads as nothing (é and € were lost so in about one run in ten
# under load).
cat >"$work/keymap.xkb" <<'KEYMAP'
xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols {
        include "pc+us+inet(evdev)"
        key <FK13> { [ eacute ] };
        key <FK14> { [ EuroSign ] };
        key <FK15> { [ U65E5 ] };
    };
};
KEYMAP
xkbcomp -w 0 "$work/keymap.xkb" "$DISPLAY" || fail "the keymap could not be loaded"
for keysym in eacute EuroSign U65E5; do
    xkbcomp -xkb "$DISPLAY" - 2>/dev/null | grep -q "\[ *$keysym *\]" || fail "no key for $keysym"
done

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
# Every character has its own key now: the X server delivers the keys in the order typed.
xdotool type --delay 50 "aé€日"
xdotool key --delay 50 Return ctrl+s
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
