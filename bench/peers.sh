#!/usr/bin/env bash
# make bench-peers: the editor and Geany (Debian's package, run as a black box) launched the
# same way under one Xvfb, side by side in the same run: with an empty working directory, and
# with a 10 MB page named on the command line. For each: the time until the first window is
# mapped, the time until the process is idle (its CPU time stops growing: no 10 ms step with
# more than 1 ms of CPU for a whole second; the editor's start-up splash is up by then), and
# its peak resident memory. Prints the medians and the editor's ratios to Geany's.
#
#   bench/peers.sh BUILD_DIR [RUNS]
set -euo pipefail

build_dir=${1:-build}
runs=${2:-5}
editor="$build_dir/app/elvarin"
probe="$build_dir/bench/elvarin_launch_probe"
for program in "$editor" "$probe"; do
    if [ ! -x "$program" ]; then
        echo "bench-peers: $program is missing (make bench-peers builds it)" >&2
        exit 1
    fi
done
if ! command -v geany > /dev/null; then
    echo "bench-peers: installing geany with apt"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y -q geany > /dev/null || {
        $sudo apt-get update -q > /dev/null && $sudo apt-get install -y -q geany > /dev/null
    }
fi
command -v Xvfb > /dev/null || { echo "bench-peers: Xvfb is missing (make deps)" >&2; exit 1; }

work=$(mktemp -d /tmp/elvarin-peers-XXXXXX)
xvfb_pid=""
cleanup() {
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

# A 10 MB page of HTML lines, CR LF ended.
page="$work/page.htm"
yes $'<P>Some <B>bold</B> text and a <A HREF="x.htm">link</A>.</P>\r' | head -c 10485760 > "$page" || true

geany_config="$work/geany-config"
elvarin_cmd=("$(realpath "$editor")")
geany_cmd=(geany -i -c "$geany_config")

# One launch: prints "mapped idle peak_kb".
launch() {
    local directory
    directory=$(mktemp -d "$work/run-XXXXXX")
    "$probe" --idle --quiet-ms 1000 --timeout-ms 120000 --dir "$directory" -- "$@" |
        sed -E 's/mapped_ms=([^ ]+) idle_ms=([^ ]+) cpu_ms=[^ ]+ peak_rss_kb=([^ ]+)/\1 \2 \3/'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : -1) }'; }

# The untimed first launches: Geany writes its settings, both warm the file caches.
launch "${elvarin_cmd[@]}" > /dev/null
launch "${geany_cmd[@]}" > /dev/null

printf '\n== Side by side under Xvfb (%s), median of %s launches each, nproc %s\n' \
    "$DISPLAY" "$runs" "$(nproc)"
printf '%-34s %12s %12s %10s\n' "" "Elvarin" "Geany" "ratio"
for case in empty page; do
    args=()
    [ "$case" = page ] && args=("$page")
    : > "$work/elvarin.txt"
    : > "$work/geany.txt"
    for _ in $(seq "$runs"); do
        launch "${elvarin_cmd[@]}" "${args[@]}" >> "$work/elvarin.txt"
        launch "${geany_cmd[@]}" "${args[@]}" >> "$work/geany.txt"
    done
    title="start-up, empty working directory"
    [ "$case" = page ] && title="start-up with a 10 MB page"
    echo "$title"
    for field in 1 2 3; do
        e=$(cut -d' ' -f"$field" "$work/elvarin.txt" | median)
        g=$(cut -d' ' -f"$field" "$work/geany.txt" | median)
        case $field in
            1) name="  time to window mapped (ms)"; goal=1.00 ;;
            2) name="  time until idle (ms)"; goal=$([ "$case" = page ] && echo 0.50 || echo "") ;;
            3) name="  peak resident memory (MB)"; goal=$([ "$case" = page ] && echo 1.00 || echo "")
               e=$(awk -v v="$e" 'BEGIN { printf "%.1f", v / 1024 }')
               g=$(awk -v v="$g" 'BEGIN { printf "%.1f", v / 1024 }') ;;
        esac
        awk -v name="$name" -v e="$e" -v g="$g" -v goal="$goal" 'BEGIN {
            ratio = (g > 0) ? e / g : 0
            verdict = ""
            if (goal != "") verdict = sprintf("goal <= %s  %s", goal, ratio <= goal ? "holds" : "MISSED")
            printf "%-34s %12s %12s %10.2f  %s\n", name, e, g, ratio, verdict
        }'
    done
done
