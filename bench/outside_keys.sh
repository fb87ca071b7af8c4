#!/usr/bin/env bash
# Keys timed from outside as a user meets them: the editor under its own Xvfb opens a page
# named on its command line; once it is idle, each key goes through the X server (xdotool) and
# is timed until the screen is still: the editor's user-interface thread, which does all the
# painting, has been idle for 200 ms, or busy for less than a quarter of its time (work done in
# slices between events, as the search for a tag's partner, leaves the editor answering every
# key at once). Its worker threads (keeping unsaved work in its recovery file) change nothing
# on the screen. The first Ctrl+End comes right after the window shows, without waiting for
# idle time.
#
# Each row with a goal says it, and MISSED when it misses. A key's goal is a 16 ms frame above
# the floor: the same key on a 1 KB page (xdotool and the X server). An open's goal is against
# the same open without Word Wrap and Line Numbers, or against a plain read of the file; Replace
# All and Hide Tags against a one-pass replace and a byte scan (elvarin_bench --floor).
#
#   bench/outside_keys.sh BUILD_DIR
#
# ELVARIN_OUTSIDE=name,name... runs only those parts: floor, longline, lines, wrap, big,
# replace, hide (the floor runs whenever a part needs it).
set -u
build_dir=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$here/../tests/e2e/x_session.sh"
# shellcheck source-path=SCRIPTDIR
source "$here/key_timing.sh"
start_x_session
editor_binary=$(realpath "$build_dir/app/elvarin")
writer=$(realpath "$build_dir/bench/elvarin_bench")
frame_ms=16
parts=${ELVARIN_OUTSIDE:-floor,longline,lines,wrap,big,replace,hide}
wanted() { [[ ",$parts," == *",$1,"* ]]; }

# One row: title, figure (ms; -1 when it never got there), goal (ms; empty: none), and how the
# goal reads.
row() {
    awk -v title="$1" -v ms="$2" -v goal="$3" -v how="${4:-}" 'BEGIN {
        figure = (ms < 0) ? "never" : sprintf("%.1f ms", ms)
        verdict = ""
        if (goal != "") {
            verdict = sprintf("goal <= %.1f ms%s  %s", goal, how, (ms >= 0 && ms <= goal) ? "holds" : "MISSED")
        }
        printf "  %-40s %12s   %s\n", title, figure, verdict
    }'
}
add() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'; }
times() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a * b }'; }

page_file() {  # kind, size: writes the page once and prints its path
    local page="$work/$1_$2.htm"
    [ -f "$page" ] || QT_QPA_PLATFORM=offscreen "$writer" --write-page "$1" "$2" "$page"
    echo "$page"
}

# Starts the editor on a page (word wrap and line numbers on when $2 is "wrapped"), clicks the
# splash away and the text, and leaves $open_ms (the screen still after the start; -1 when not
# within $3 seconds) and $shown_ms (main window found mapped) behind.
open_page() {
    local page=$1 view=${2:-plain} limit=${3:-60} run start
    run="$work/run_$(basename "$page")_$view"
    rm -rf "$run"
    mkdir -p "$run/config/elvarin"
    if [ "$view" = wrapped ]; then
        printf '[view]\nline_numbers=true\nword_wrap=true\n' > "$run/config/elvarin/elvarin.conf"
    fi
    start=$(now_us)
    # Each run keeps its files apart, so that no run is offered another's unsaved work.
    (cd "$run" && XDG_STATE_HOME="$run/state" XDG_CONFIG_HOME="$run/config" exec "$editor_binary" "$page") \
        > /dev/null 2>&1 &
    editor=$!
    # The page is read and shown behind the start-up splash, which waits for a click: the
    # editor comes to rest before the click.
    open_ms=$(still_since "$start" "$limit")
    wait_main_window
    shown_ms=$(( ($(now_us) - start) / 1000 ))
    click_splash_away
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
}

close_editor() {
    kill "$editor" 2> /dev/null
    wait "$editor" 2> /dev/null
    editor=""
}

# Presses a key n times and leaves the median in $key_median and the worst in $key_worst.
key_runs() {
    local key=$1 n=$2 figures=""
    for _ in $(seq "$n"); do figures+="$(timed_key "$key")"$'\n'; done
    key_median=$(printf '%s' "$figures" | median)
    key_worst=$(printf '%s' "$figures" | largest)
}

# The floor of a key: the same key on a 1 KB page, median of five (a key held with Ctrl goes
# through xdotool and the X server as four events, not two). key_goal KEY prints its goal.
floor_keys="x BackSpace Right Left Up Down Home Next Prior ctrl+z ctrl+End ctrl+Home"
declare -A floor_of=()
floor_ms=""
measure_floor() {
    [ -n "$floor_ms" ] && return
    local key
    open_page "$(page_file tagged 1024)"
    wait_idle
    printf '1 KB page (the floors: xdotool and the X server)\n'
    for key in $floor_keys; do
        key_runs "$key" 5
        floor_of[$key]=$key_median
        row "$key, median of five (its floor)" "$key_median" ""
        # Ctrl+End and Ctrl+Home move the caret: back where the next key's floor began.
        [ "$key" = ctrl+End ] && timed_key ctrl+Home > /dev/null
    done
    floor_ms=${floor_of[x]}
    close_editor
}
key_goal() { add "${floor_of[$1]:-$floor_ms}" $frame_ms; }

# Keys as on the long-line pages from the first, each once.
long_line_page() {  # title, page kind, size
    local key
    open_page "$(page_file "$2" "$3")"
    printf '%s\n  main window shown after %s ms\n' "$1" "$shown_ms"
    row "Ctrl+End at once" "$(timed_key ctrl+End)" "$(key_goal ctrl+End)"
    wait_idle
    for key in x x x Right Left BackSpace ctrl+z Home ctrl+End; do
        row "$key" "$(timed_key "$key")" "$(key_goal "$key")"
    done
    close_editor
}

# Opens a page of lines and times the first Ctrl+End and paging; leaves $open_ms behind.
page_of_lines() {  # title, page, [view]
    open_page "$2" "${3:-plain}"
    local opened=$open_ms
    printf '%s\n' "$1"
    row "open until still" "$opened" ""
    row "first Ctrl+End after opening" "$(timed_key ctrl+End)" "$(key_goal ctrl+End)"
    wait_idle
    timed_key ctrl+Home > /dev/null
    key_runs Next 9
    row "PgDn, median of nine" "$key_median" "$(key_goal Next)"
    row "PgDn, worst of nine" "$key_worst" "$(key_goal Next)"
    key_runs Prior 9
    row "PgUp, median of nine" "$key_median" "$(key_goal Prior)"
    row "PgUp, worst of nine" "$key_worst" "$(key_goal Prior)"
    close_editor
    open_ms=$opened
}

# The same page opened without and then with Word Wrap and Line Numbers, and keys in it (only
# once the wrapped page has come to rest: given up after $3 seconds).
wrapped_page() {  # title, page, seconds to wait at most
    local plain key
    printf '%s, Word Wrap and Line Numbers on\n' "$1"
    open_page "$2" plain
    plain=$open_ms
    row "open until still, both off" "$plain" ""
    close_editor
    open_page "$2" wrapped "$3"
    row "open until still, both on" "$open_ms" "$(times "$plain" 2)" " (twice off)"
    if [ "$open_ms" != -1 ]; then
        for key in x BackSpace Next Next Prior Down Up ctrl+End Up ctrl+Home; do
            row "$key" "$(timed_key "$key")" "$(key_goal "$key")"
        done
    fi
    close_editor
}

# Replace All through the Find dialog: bold replaced by strong, timed from the click on
# Replace All until the editor is still with its message up. Prints the milliseconds.
replace_once() {  # page, find text
    local find_dialog start
    open_page "$1"
    wait_idle
    xdotool key --clearmodifiers ctrl+f
    find_dialog=$(window_named Find)
    [ -n "$find_dialog" ] || fail "the Find dialog never appeared"
    xdotool type "$2"
    xdotool key Tab
    xdotool type strong
    eval "$(xdotool getwindowgeometry --shell "$find_dialog")"
    # Replace All (Command3) sits at 2760, 1800 twips, 2415 by 375: 15 twips a pixel.
    xdotool mousemove $((X + (2760 + 2415 / 2) / 15)) $((Y + (1800 + 375 / 2) / 15))
    wait_idle
    start=$(now_us)
    xdotool click 1
    [ -n "$(window_named Done 600)" ] || fail "Replace All never said Done"
    still_since "$start"
    close_editor
}

# Beside the same run for a word the page does not hold: the dialog, the message box and one
# search.
replace_all_row() {  # title, page
    local floor own with without
    floor=$("$writer" --floor replace "$2" bold strong)
    own=$("$writer" --floor replace_all "$2" bold strong)
    with=$(replace_once "$2" bold)
    without=$(replace_once "$2" nowhere)
    printf '%s\n' "$1"
    row "Replace All, a word not in the page" "$without" ""
    row "Replace All of bold by strong" "$with" "$(add "$without" "$(times "$floor" 3)")" \
        " (no word's + 3 x one-pass replace, $floor ms; its own pass $own ms)"
}

# Hide Tags from the menu bar (Alt, then Right to its entry, then Return), timed from Return
# until the editor is still. Prints the milliseconds.
hide_once() {  # page
    local start
    open_page "$1"
    wait_idle
    xdotool key --clearmodifiers alt
    # File, Edit, Document, Headings, Font Styles, Hyperlink, Color, Image, List, Table, Form,
    # Special Characters, Frames, then Hide Tags.
    for _ in $(seq 13); do xdotool key Right; done
    wait_idle
    start=$(now_us)
    xdotool key Return
    still_since "$start"
    close_editor
}

# Beside Hide Tags on a 1 KB page: the menu walk and a repaint.
hide_tags_row() {  # title, page
    local floor own
    floor=$("$writer" --floor scan "$2")
    own=$("$writer" --floor blank "$2")
    [ -n "${hide_floor:-}" ] || hide_floor=$(hide_once "$(page_file lines 1024)")
    printf '%s\n' "$1"
    row "Hide Tags" "$(hide_once "$2")" "$(add "$hide_floor" "$(times "$floor" 3)")" \
        " (1 KB page's $hide_floor + 3 x byte scan, $floor ms; its own pass $own ms)"
}

wanted longline || wanted lines || wanted wrap || wanted big || wanted floor && measure_floor
if wanted longline; then
    long_line_page "10 MB page in one line (minified)" minified 10485760
    long_line_page "4 MB page with one 2 MB line (data: URI)" data_uri 4194304
    long_line_page "50 MB page in one line (minified)" minified 52428800
fi
if wanted lines; then
    page_of_lines "10 MB page of short lines" "$(page_file lines 10485760)"
fi
if wanted wrap; then
    wrapped_page "10 MB page of paragraphs" "$(page_file paragraphs 10485760)" 20
    wrapped_page "100 MB page of paragraphs" "$(page_file paragraphs 104857600)" 10
fi
if wanted big; then
    big=$(page_file lines 104857600)
    read_ms=$("$writer" --floor read "$big")
    open_page "$(page_file lines 1024)"
    small_open=$open_ms
    close_editor
    page_of_lines "100 MB page of short lines (1.7 M lines)" "$big"
    row "open, beyond a 1 KB page's $small_open ms" "$(add "$open_ms" "-$small_open")" \
        "$(times "$read_ms" 3)" " (3 x a read, $read_ms ms)"
fi
if wanted replace; then
    replace_all_row "10 MB page of short lines" "$(page_file lines 10485760)"
    replace_all_row "100 MB page of short lines" "$(page_file lines 104857600)"
fi
if wanted hide; then
    hide_tags_row "10 MB page of short lines" "$(page_file lines 10485760)"
    hide_tags_row "100 MB page of short lines" "$(page_file lines 104857600)"
fi
