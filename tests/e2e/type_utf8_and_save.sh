#!/usr/bin/env bash
# The real editor in a real X server: open a UTF-8 page with LF line ends from the command
# line, type "é€日" and Enter through real key events, save with Ctrl+S, and check the bytes
# of the saved file.
set -u
binary="$1"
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

fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/wd/site"
page="$work/wd/site/page.htm"
printf '<meta charset="utf-8">\n<p>caf\xc3\xa9</p>\n' >"$page"
printf '\xc3\xa9\xe2\x82\xac\xe6\x97\xa5\n<meta charset="utf-8">\n<p>caf\xc3\xa9</p>\n' >"$work/expected"
(cd "$work/wd" && exec "$binary" site/page.htm) >"$work/editor.log" 2>&1 &
editor=$!

main=$(xdotool search --sync --onlyvisible --name '^Elvarin HTML Editor$' | head -n1)
[ -n "$main" ] || fail "the main window never appeared"

# The splash is the small borderless window on top: click its middle.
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

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool type --delay 80 'é€日'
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
for _ in $(seq 50); do
    question=$(xdotool search --onlyvisible --name '^Exit Elvarin$' 2>/dev/null | head -n1)
    [ -n "$question" ] && break
    sleep 0.1
done
[ -n "$question" ] || fail "the exit question never appeared"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
echo "PASS: typed é€日 into a UTF-8 page and saved it as UTF-8"
