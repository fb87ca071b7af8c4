#!/usr/bin/env bash
# The real editor in a real X server: start it in an empty working directory on a page file
# that does not exist yet, click the splash away, type, undo twice with Ctrl+U, redo once with
# Ctrl+Y, save with Ctrl+S (straight to that file: it is the page's own), type once more and
# quit with Ctrl+Q (Enter answers No while a page is unsaved, then Yes), and check that the
# page file holds the redone text and that the editor ended.
set -u
binary="$1"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session

mkdir "$work/wd"
(cd "$work/wd" && ELVARIN_CHECK_EDITOR=1 exec "$binary" new.htm) >"$work/editor.log" 2>&1 &
editor=$!

wait_main_window
click_splash_away

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool type --delay 30 'hello'
# The server delivers the keys in order, and the editor handles each before the next.
xdotool key --delay 50 ctrl+u ctrl+u ctrl+y ctrl+s
# The file named on the command line is the page's own: Save writes it without a chooser.
for _ in $(seq 50); do
    [ -s "$work/wd/new.htm" ] && break
    xdotool search --onlyvisible --name '^Save Web Page As$' >/dev/null 2>&1 &&
        fail "Save asked for a file although the page has its own"
    sleep 0.1
done
saved=$(cat "$work/wd/new.htm" 2>/dev/null)
[ "$saved" = "hell" ] || fail "the saved page holds \"$saved\", not the text after Undo, Undo, Redo"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool type --delay 30 '!'

exit_question() {
    question=$(window_named 'Exit Elvarin')
    [ -n "$question" ] || fail "the exit question never appeared"
    xdotool windowfocus --sync "$question" 2>/dev/null || true
}
# The question "Are you sure you want to exit Elvarin?" names the unsaved page, and its
# default button is No: Enter keeps the editor running.
xdotool key --delay 50 ctrl+q
exit_question
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Exit Elvarin$' >/dev/null 2>&1 || break
    sleep 0.1
done
# The question asked again shows that the editor ran on after the Enter (an editor that Enter
# had ended would ask nothing).
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 50 ctrl+q
exit_question
kill -0 "$editor" 2>/dev/null || fail "Enter on the exit question ended the editor"
xdotool key alt+y

editor_ended || fail "the editor is still running after Exit answered Yes"
wait "$editor"
status=$?
[ "$status" -eq 0 ] || fail "the editor ended with status $status"
[ -f "$work/wd/zk~allbrowsers.zk" ] || fail "zk~allbrowsers.zk was not written"
[ -f "$work/wd/zk~browser.zk" ] || fail "zk~browser.zk was not created"
echo "PASS: started, typed, undid, redid, saved and exited"
