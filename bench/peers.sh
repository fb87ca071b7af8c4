#!/usr/bin/env bash
# make bench-peers: the editor, Geany and Kate (Debian's packages, run as black boxes; installed
# with apt when missing) launched the same way under one Xvfb, side by side in the same run:
# with an empty working directory, a 10 MB page, a 100 MB page (1.7 M lines), pages of minified
# markup in one line (10 MB and 1 MB) and a 4 MB page of short lines with one line of 2 MB (an
# image as a data: URI), each named on the command line. For each: the time until the
# first window is mapped, the time until the process is idle (its CPU time stops growing: no
# 10 ms step with more than 1 ms of CPU for a whole second; each editor colours its page on its
# own CPU time, so "idle" comes only once the page is coloured as far as that editor colours
# it; the editor's start-up splash is up by then), and its peak resident memory. Prints the
# medians and the editor's ratios to each peer.
#
# Then keys through the X server on the 10 MB page, timed as bench/outside_keys.sh times them
# (until each editor's main thread, which paints, has come to rest): the first Ctrl+End right
# after the window shows, and PgDn once the editor is idle.
#
#   bench/peers.sh BUILD_DIR [RUNS] [LARGE_RUNS]
#
# ELVARIN_PEERS=keys runs the keys alone (a minute; the start-ups wait up to three minutes for
# Kate on the pages in one line), ELVARIN_PEERS=startup the start-ups alone.
#
# RUNS launches each for the empty, 10 MB, 1 MB one-line and data: URI cases (default 5),
# LARGE_RUNS for the 100 MB and 10 MB one-line cases (default 1: a 10 MB line keeps Geany busy
# for seconds).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$here/../tests/e2e/x_session.sh"
# shellcheck source-path=SCRIPTDIR
source "$here/key_timing.sh"
build_dir=${1:-build}
runs=${2:-5}
large_runs=${3:-1}
editor="$build_dir/app/elvarin"
probe="$build_dir/bench/elvarin_launch_probe"
writer="$build_dir/bench/elvarin_bench"
for program in "$editor" "$probe" "$writer"; do
    if [ ! -x "$program" ]; then
        echo "bench-peers: $program is missing (make bench-peers builds it)" >&2
        exit 1
    fi
done
missing=()
command -v geany > /dev/null || missing+=(geany)
command -v kate > /dev/null || missing+=(kate)
if [ ${#missing[@]} -gt 0 ]; then
    echo "bench-peers: installing ${missing[*]} with apt"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get install -y -q "${missing[@]}" > /dev/null || {
        $sudo apt-get update -q > /dev/null && $sudo apt-get install -y -q "${missing[@]}" > /dev/null
    }
fi
command -v Xvfb > /dev/null || { echo "bench-peers: Xvfb is missing (make deps)" >&2; exit 1; }

work=$(mktemp -d /tmp/elvarin-peers-XXXXXX)
xvfb_pid=""
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Both programs get the same fresh home, so that no one's settings take part.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "bench-peers: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# Pages of HTML lines, CR LF ended, and a page of minified markup in one line.
page="$work/page.htm"
yes $'<P>Some <B>bold</B> text and a <A HREF="x.htm">link</A>.</P>\r' | head -c 10485760 > "$page" || true
big_page="$work/big.htm"
yes $'<P>Some <B>bold</B> text and a <A HREF="x.htm">link</A>.</P>\r' | head -c 104857600 > "$big_page" || true
line_page="$work/minified.htm"
QT_QPA_PLATFORM=offscreen "$writer" --write-page minified 10485760 "$line_page"
small_line_page="$work/minified_1mb.htm"
QT_QPA_PLATFORM=offscreen "$writer" --write-page minified 1048576 "$small_line_page"
uri_page="$work/data_uri.htm"
QT_QPA_PLATFORM=offscreen "$writer" --write-page data_uri 4194304 "$uri_page"

geany_config="$work/geany-config"
elvarin_cmd=("$(realpath "$editor")")
geany_cmd=(geany -i -c "$geany_config")
kate_cmd=(kate -n)
names=(elvarin geany kate)

# One launch: prints "mapped idle peak_kb".
launch() {
    local directory
    directory=$(mktemp -d "$work/run-XXXXXX")
    "$probe" --idle --quiet-ms 1000 --timeout-ms 180000 --dir "$directory" -- "$@" |
        sed -E 's/mapped_ms=([^ ]+) idle_ms=([^ ]+) cpu_ms=[^ ]+ peak_rss_kb=([^ ]+)/\1 \2 \3/'
}
launch_named() {
    case $1 in
        elvarin) shift; launch "${elvarin_cmd[@]}" "$@" ;;
        geany) shift; launch "${geany_cmd[@]}" "$@" ;;
        kate) shift; launch "${kate_cmd[@]}" "$@" ;;
    esac
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : -1) }'; }

parts=${ELVARIN_PEERS:-startup,keys}
wanted() { [[ ",$parts," == *",$1,"* ]]; }

# The untimed first launches: Geany and Kate write their settings, all warm the file caches.
for name in "${names[@]}"; do launch_named "$name" > /dev/null; done

if wanted startup; then
    printf '\n== Side by side under Xvfb (%s), median of %s launches (%s for the large pages), nproc %s\n' \
        "$DISPLAY" "$runs" "$large_runs" "$(nproc)"
    printf '%-36s %10s %10s %10s %9s %9s\n' "" "Elvarin" "Geany" "Kate" "/Geany" "/Kate"
    for case in empty page big line small_line uri; do
        args=()
        count=$runs
        case $case in
            empty) title="start-up, empty working directory" ;;
            page) title="start-up with a 10 MB page"; args=("$page") ;;
            big) title="start-up with a 100 MB page (1.7 M lines)"; args=("$big_page"); count=$large_runs ;;
            line) title="start-up with a 10 MB page in one line (minified)"; args=("$line_page"); count=$large_runs ;;
            small_line) title="start-up with a 1 MB page in one line (minified)"; args=("$small_line_page") ;;
            uri) title="start-up with a 4 MB page with one 2 MB line (data: URI)"; args=("$uri_page") ;;
        esac
        for name in "${names[@]}"; do : > "$work/$name.txt"; done
        for _ in $(seq "$count"); do
            for name in "${names[@]}"; do launch_named "$name" "${args[@]}" >> "$work/$name.txt"; done
        done
        echo "$title"
        for field in 1 2 3; do
            e=$(cut -d' ' -f"$field" "$work/elvarin.txt" | median)
            g=$(cut -d' ' -f"$field" "$work/geany.txt" | median)
            k=$(cut -d' ' -f"$field" "$work/kate.txt" | median)
            goal=""
            case $field in
                1) name="  time to window mapped (ms)"; [ "$case" = empty ] && goal=1.00 ;;
                2) name="  time until idle (ms)"
                   case $case in page) goal=0.50 ;; big | line | small_line | uri) goal=1.00 ;; esac ;;
                3) name="  peak resident memory (MB)"; [ "$case" != empty ] && goal=1.00
                   e=$(awk -v v="$e" 'BEGIN { printf "%.1f", v / 1024 }')
                   g=$(awk -v v="$g" 'BEGIN { printf "%.1f", v / 1024 }')
                   k=$(awk -v v="$k" 'BEGIN { printf "%.1f", v / 1024 }') ;;
            esac
            awk -v name="$name" -v e="$e" -v g="$g" -v k="$k" -v goal="$goal" 'BEGIN {
                # A figure of -1 is a launch that never got there (no window, or never idle
                # within the timeout): no ratio, and the goal holds only against a real figure.
                rg = (g > 0 && e > 0) ? sprintf("%.2f", e / g) : "-"
                rk = (k > 0 && e > 0) ? sprintf("%.2f", e / k) : "-"
                verdict = ""
                if (goal != "") {
                    ok = (e > 0)
                    if (rg != "-" && rg + 0 > goal) ok = 0
                    if (rk != "-" && rk + 0 > goal) ok = 0
                    verdict = sprintf("goal <= %s of each peer  %s", goal, ok ? "holds" : "MISSED")
                }
                printf "%-36s %10s %10s %10s %9s %9s  %s\n", name, e, g, k, rg, rk, verdict
            }'
        done
    done
fi

# The keys: each editor started on the 10 MB page in a folder of its own; its largest window
# clicked in the middle (the editor's splash first), Ctrl+End at once; once idle, Ctrl+Home,
# then PgDn nine times.
largest_window() {  # of process $editor: waits up to a minute
    local id best="" area best_area=0
    for _ in $(seq 600); do
        for id in $(xdotool search --onlyvisible --pid "$editor" 2> /dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            area=$((WIDTH * HEIGHT))
            if [ "$area" -gt "$best_area" ]; then best=$id; best_area=$area; fi
        done
        [ "$best_area" -gt 40000 ] && break
        sleep 0.1
    done
    echo "$best"
}
keys_of() {  # name: prints "first_ctrl_end pgdn_median pgdn_worst"
    local directory window first figures=""
    directory=$(mktemp -d "$work/keys-XXXXXX")
    case $1 in
        elvarin) (cd "$directory" && exec "${elvarin_cmd[@]}" "$page") > /dev/null 2>&1 & ;;
        geany) (cd "$directory" && exec "${geany_cmd[@]}" "$page") > /dev/null 2>&1 & ;;
        kate) (cd "$directory" && exec "${kate_cmd[@]}" "$page") > /dev/null 2>&1 & ;;
    esac
    editor=$!
    if [ "$1" = elvarin ]; then
        wait_main_window
        click_splash_away
    fi
    window=$(largest_window)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    first=$(timed_key ctrl+End)
    wait_idle
    timed_key ctrl+Home > /dev/null
    for _ in $(seq 9); do figures+="$(timed_key Next)"$'\n'; done
    kill "$editor" 2> /dev/null
    wait "$editor" 2> /dev/null || true
    editor=""
    echo "$first $(printf '%s' "$figures" | median) $(printf '%s' "$figures" | largest)"
}

if wanted keys; then
    printf '\n== Keys through X on the 10 MB page, until the screen is still (ms)\n'
    printf '%-36s %10s %10s %10s %9s %9s\n' "" "Elvarin" "Geany" "Kate" "/Geany" "/Kate"
    for name in "${names[@]}"; do keys_of "$name" > "$work/$name.keys"; done
    for field in 1 2 3; do
        case $field in
            1) title="  first Ctrl+End after opening" ;;
            2) title="  PgDn, median of nine" ;;
            3) title="  PgDn, worst of nine" ;;
        esac
        e=$(cut -d' ' -f"$field" "$work/elvarin.keys")
        g=$(cut -d' ' -f"$field" "$work/geany.keys")
        k=$(cut -d' ' -f"$field" "$work/kate.keys")
        awk -v name="$title" -v e="$e" -v g="$g" -v k="$k" 'BEGIN {
            rg = (g > 0 && e > 0) ? sprintf("%.2f", e / g) : "-"
            rk = (k > 0 && e > 0) ? sprintf("%.2f", e / k) : "-"
            # As fast as the faster peer, or within a 16 ms frame of it.
            best = (g > 0 && (k <= 0 || g < k)) ? g : k
            ok = (e > 0 && (best <= 0 || e <= best + 16))
            printf "%-36s %10s %10s %10s %9s %9s  goal <= the faster peer + 16 ms  %s\n", name, e, g, k, rg, rk, ok ? "holds" : "MISSED"
        }'
    done
fi
