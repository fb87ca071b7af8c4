#!/usr/bin/env bash
# The X server goes away under the real editor (Qt ends the program with "The X11 connection
# broke" and status 1, without the signals or the quit the editor answers): the unsaved page is
# kept all the same, and the next start, in a new X server, offers it back. The journal's
# background writes are off here (ELVARIN_JOURNAL=off), so the file can only come from the end.
set -u
binary=$(realpath "$1")
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session

mkdir "$work/wd"
(cd "$work/wd" && ELVARIN_JOURNAL=off ELVARIN_CHECK_EDITOR=1 exec "$binary") >"$work/editor.log" 2>&1 &
editor=$!
wait_main_window
click_splash_away
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool type --delay 30 'words typed before the X server went away'
# The Find window comes after the typed keys: once it is there, they have all been dealt with.
xdotool key ctrl+f
find=$(window_named Find 100)
[ -n "$find" ] || fail "Ctrl+F opened no Find window"
xdotool windowfocus --sync "$find" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do [ -z "$(window_named Find 1)" ] && break; sleep 0.1; done
[ -z "$(recovery_files)" ] || fail "the journal wrote while it was off: $(recovery_files)"

kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=""
editor_ended || fail "the editor is still running after its X server went away"
wait "$editor"
status=$?
editor=""
grep -q 'X11 connection broke' "$work/editor.log" || fail "the editor did not end by the broken X connection"
[ "$status" -ne 0 ] || fail "the editor ended with status 0"
[ "$(recovery_files | wc -l)" -eq 1 ] || fail "expected one recovery file, found: $(recovery_files)"
grep -q 'words typed before the X server went away' "$(recovery_files)" ||
    fail "the recovery file does not hold the typed words: $(cat "$(recovery_files)")"

# A new X server: the next start offers the page back.
start_xvfb
(cd "$work/wd" && ELVARIN_CHECK_EDITOR=1 exec "$binary") >>"$work/editor.log" 2>&1 &
editor=$!
[ -n "$(window_named 'Recover Pages' 100)" ] || fail "the page was not offered at the next start"
echo "PASS: the X server went away, the unsaved page was kept and offered back"
