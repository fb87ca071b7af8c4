#!/usr/bin/env bash
# Keys timed from outside as a user meets them: the editor under its own Xvfb opens a page
# named on its command line; once it is idle, each key goes through the X server (xdotool) and
# is timed until the editor has stopped working on it (its threads' CPU time has not grown for
# 200 ms: the repaint is done in the editor's own process). The first Ctrl+End comes right after
# the window shows, without waiting for idle time.
#
#   bench/outside_keys.sh BUILD_DIR
set -u
build_dir=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$here/../tests/e2e/x_session.sh"
start_x_session
editor_binary=$(realpath "$build_dir/app/elvarin")
writer=$(realpath "$build_dir/bench/elvarin_bench")

cpu_ns() {  # the editor's threads' CPU time so far
    local total=0 run _
    for stat in /proc/"$editor"/task/*/schedstat; do
        read -r run _ < "$stat" 2>/dev/null && total=$((total + run))
    done
    echo "$total"
}
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# Sends a key and prints the milliseconds until the editor's CPU time last grew.
timed_key() {
    local start last_busy now cpu last
    last=$(cpu_ns)
    start=$(now_us)
    xdotool key --clearmodifiers "$1"
    last_busy=$(now_us)
    while true; do
        now=$(now_us)
        cpu=$(cpu_ns)
        # More than 0.2 ms of CPU since the last look: still at work (a caret blink is less).
        if [ $((cpu - last)) -gt 200000 ]; then last_busy=$now; fi
        last=$cpu
        [ $((now - last_busy)) -gt 200000 ] && break
        sleep 0.002
    done
    awk -v us=$((last_busy - start)) 'BEGIN { printf "%.1f", us / 1000 }'
}

wait_idle() {
    local last cpu quiet=0
    last=$(cpu_ns)
    while [ $quiet -lt 10 ]; do
        sleep 0.05
        cpu=$(cpu_ns)
        if [ $((cpu - last)) -lt 5000000 ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last=$cpu
    done
}

run_page() {  # title, page kind, size
    local page="$work/$2_$3.htm" start shown
    QT_QPA_PLATFORM=offscreen "$writer" --write-page "$2" "$3" "$page"
    mkdir -p "$work/run_$2_$3"
    start=$(now_us)
    # Each run keeps its files apart, so that no run is offered another's unsaved work.
    (cd "$work/run_$2_$3" && XDG_STATE_HOME="$work/run_$2_$3/state" exec "$editor_binary" "$page") \
        > /dev/null 2>&1 &
    editor=$!
    wait_main_window
    shown=$(( ($(now_us) - start) / 1000 ))
    click_splash_away
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    printf '%s\n  main window shown after %s ms\n' "$1" "$shown"
    printf '  Ctrl+End at once            %8s ms\n' "$(timed_key ctrl+End)"
    wait_idle
    for key in x x x Right Left BackSpace ctrl+z Home ctrl+End; do
        printf '  %-28s %8s ms\n' "$key" "$(timed_key "$key")"
    done
    kill "$editor" 2> /dev/null
    wait "$editor" 2> /dev/null
    editor=""
}

run_page "1 KB page (the floor: xdotool and the X server)" tagged 1024
run_page "10 MB page in one line (minified)" minified 10485760
run_page "4 MB page with one 2 MB line (data: URI)" data_uri 4194304
run_page "50 MB page in one line (minified)" minified 52428800
