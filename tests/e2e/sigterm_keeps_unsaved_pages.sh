#!/usr/bin/env bash
# SIGTERM, SIGHUP (the terminal the editor was started from closes) and SIGINT (Ctrl+C there)
# never end the real editor silently: with an unsaved page it keeps the page in a recovery file
# under $XDG_STATE_HOME/elvarin and ends; the next start offers it back (Enter: Yes), and the
# page, unsaved again, is kept again at the next SIGTERM; answered No, the recovery files are
# removed. Started under nohup, SIGHUP leaves it running. Runs in a real X server.
set -u
binary=$(realpath "$1")
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
start_x_session
state="$work/state/elvarin"

# As from a terminal: a script's background command would otherwise ignore SIGINT. Arguments
# go to env before the editor (--ignore-signal=HUP is nohup).
start_editor() {
    (cd "$work/wd" && exec env --default-signal=HUP,INT "$@" ELVARIN_CHECK_EDITOR=1 "$binary") \
        >>"$work/editor.log" 2>&1 &
    editor=$!
}

# Waits for a visible window with this exact title and leaves its id in $found.
find_window() {
    found=$(window_named "$1" 100)
    [ -n "$found" ] || fail "the window \"$1\" never appeared"
}

# The same, and focuses it.
wait_window() {
    find_window "$1"
    xdotool windowfocus --sync "$found" 2>/dev/null || true
}

# The main window, with the splash clicked away.
main_window_ready() {
    find_window 'Elvarin HTML Editor'
    main=$found
    click_splash_away
    xdotool windowfocus --sync "$main" 2>/dev/null || true
}

wait_ended() {
    editor_ended || fail "the editor is still running after $1"
    wait "$editor"
    local status=$?
    [ "$status" -eq 0 ] || fail "the editor ended with status $status after $1"
}

mkdir "$work/wd"
# Each signal that ends the editor from outside; the last row's file stays for the offers below.
for signal in HUP INT TERM; do
    rm -f "$state"/*.page
    start_editor
    main_window_ready
    xdotool type --delay 30 "IMPORTANT words $signal"
    # The signal does not wait for the keys before it; the Find window does, as a key after them.
    xdotool key ctrl+f
    wait_window Find
    xdotool key Escape
    for _ in $(seq 100); do [ -z "$(window_named Find 1)" ] && break; sleep 0.1; done
    kill -s "$signal" "$editor"
    wait_ended "SIG$signal"
    [ "$(recovery_files | wc -l)" -eq 1 ] ||
        fail "expected one recovery file after SIG$signal, found: $(recovery_files)"
    grep -q "IMPORTANT words $signal" "$(recovery_files)" ||
        fail "the recovery file of SIG$signal does not hold the page"
    [ "$(stat -c %a "$state")" = 700 ] || fail "the recovery directory is not private"
done
first_file=$(recovery_files)

# SIGTERM while the offer is still open ends that start too, and the file stays.
start_editor
wait_window 'Recover Pages'
kill -TERM "$editor"
wait_ended "SIGTERM during the offer"
[ "$(recovery_files)" = "$first_file" ] || fail "the offer's SIGTERM lost the file: $(recovery_files)"

# The next start offers it back; Enter takes it (Yes is the default there).
start_editor
wait_window 'Recover Pages'
xdotool key Return
main_window_ready
# Still unsaved, so a second SIGTERM keeps it again, in this session's own file.
kill -TERM "$editor"
wait_ended "the second SIGTERM"
[ "$(recovery_files | wc -l)" -eq 1 ] || fail "expected one recovery file again, found: $(recovery_files)"
[ "$(recovery_files)" != "$first_file" ] || fail "the taken-back file was not replaced"
grep -q 'IMPORTANT words' "$(recovery_files)" || fail "the page did not come back whole"

# Declined: the files go, and the editor starts as usual.
start_editor
wait_window 'Recover Pages'
xdotool key n  # the No button by its letter
main_window_ready
[ -z "$(recovery_files)" ] || fail "declined recovery files are still there: $(recovery_files)"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 50 ctrl+q
wait_window 'Exit Elvarin'
xdotool key Return
wait_ended "Exit with nothing unsaved"

# Under nohup the terminal's hang-up passes the editor by.
start_editor --ignore-signal=HUP
main_window_ready
# The editor leaves the hang-up ignored, so the kernel drops it on delivery; that the editor
# then still answers Ctrl+Q shows it ran on.
sig_ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$editor/status")
(( (16#$sig_ignored >> 0) & 1 )) || fail "an editor started under nohup does not ignore SIGHUP"
kill -s HUP "$editor"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --delay 50 ctrl+q
wait_window 'Exit Elvarin'
kill -0 "$editor" 2>/dev/null || fail "SIGHUP ended an editor started under nohup"
xdotool key Return
wait_ended "Exit under nohup"
echo "PASS: SIGHUP, SIGINT and SIGTERM kept the unsaved page, the next start gave it back, No removed it"
