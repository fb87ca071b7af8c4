# shellcheck shell=bash
# Timing from outside, shared by outside_keys.sh and peers.sh: the CPU time of a running
# editor ($editor, its process id) read from /proc, a key sent through the X server, and the
# wait until the editor's screen is still.
#     source "$(dirname "$0")/key_timing.sh"

# The CPU time so far of the editor's user-interface thread (its main thread, which paints).
cpu_ns() {
    local run=0 _
    read -r run _ < /proc/"$editor"/task/"$editor"/schedstat 2>/dev/null
    echo "$run"
}
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# Waits until the user-interface thread has been still for 200 ms (at each look, a few
# milliseconds apart: less than 0.2 ms of CPU since the last look, as a caret blink, or less
# than a quarter of the time) and prints the milliseconds from $1 (a now_us time) until it
# last worked; gives up after $2 seconds (60 if not given) and prints -1.
still_since() {
    local start=$1 limit=$(( ${2:-60} * 1000000 )) last_busy now cpu last last_look
    last=$(cpu_ns)
    last_busy=$(now_us)
    last_look=$last_busy
    while true; do
        now=$(now_us)
        cpu=$(cpu_ns)
        if [ $((cpu - last)) -gt 200000 ] && [ $(( (cpu - last) * 4 )) -gt $(( (now - last_look) * 1000 )) ]; then
            last_busy=$now
        fi
        last=$cpu
        last_look=$now
        [ $((now - last_busy)) -gt 200000 ] && break
        if [ $((now - start)) -gt "$limit" ]; then echo -1; return; fi
        sleep 0.002
    done
    awk -v us=$((last_busy - start)) 'BEGIN { printf "%.1f", us / 1000 }'
}

# Sends a key and prints the milliseconds until the editor's CPU time last grew.
timed_key() {
    local start
    start=$(now_us)
    xdotool key --clearmodifiers "$1"
    still_since "$start"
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

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : -1) }'; }
largest() { sort -n | tail -n 1; }
