# shellcheck shell=bash
# What the end-to-end scripts share, sourced by each of them:
#     source "$(dirname "$0")/x_session.sh"
# A work folder removed at the end, an Xvfb of the script's own on a free display, the test's
# own folders for everything the editor keeps under the user's home, and the steps every run
# of the real editor takes (the main window, the splash clicked away, the editor's end).
# The scripts keep the editor's process id in $editor, its output in $work/editor.log and the
# main window's id in $main.

editor=""
xvfb=""
work=""

# Says what failed, with the editor's log when it has written one, and ends the script.
fail() {
    echo "FAIL: $*"
    [ -s "$work/editor.log" ] && cat "$work/editor.log"
    exit 1
}

# The recovery files the editor has kept under the test's $XDG_STATE_HOME, one a line.
recovery_files() { find "$XDG_STATE_HOME/elvarin" -name '*.page' 2>/dev/null | sort; }

# Ends the script as skipped (77) unless every program named is installed.
skip_unless_installed() {
    local tool names
    names=$(printf '%s or ' "$@")
    for tool in "$@"; do
        command -v "$tool" >/dev/null && continue
        echo "SKIP: ${names% or } is not installed"
        exit 77
    done
}

# Makes $work, removed with the editor and Xvfb ended when the script ends.
make_work() {
    work=$(mktemp -d)
    trap '[ -n "$editor" ] && kill "$editor" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
}

# Starts Xvfb on the first free display (it writes the number to fd 3) and exports DISPLAY;
# ends the script as skipped (77) when it cannot start. -noreset: the server keeps what a script
# set up (a keymap) when its last client, a short command, disconnects.
start_xvfb() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ ! -s "$work/display" ]; then
        echo "SKIP: Xvfb could not start: $(cat "$work/xvfb.log")"
        exit 77
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
}

# All an editor script needs before it starts the editor: Xvfb and xdotool (or a skip), the
# work folder, the X server for the xcb platform, and the recent-file lists and anything else
# under the user's folders kept in the test's own.
start_x_session() {
    skip_unless_installed Xvfb xdotool
    make_work
    start_xvfb
    unset QT_QPA_PLATFORM
    export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
}

# Waits up to a minute for the main window and leaves its id in $main.
wait_main_window() {
    main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Elvarin HTML Editor$' | head -n1)
    [ -n "$main" ] || fail "the main window never appeared"
}

# The splash is the editor's other window, small and borderless on top of $main: click its
# middle and wait until it has gone.
click_splash_away() {
    local splash="" id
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
}

# Waits for a visible window whose title is exactly $1, trying $2 times (50 if not given) ten
# times a second, and prints its id (nothing if none came).
window_named() {
    local id=""
    for _ in $(seq "${2:-50}"); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}

# Waits up to ten seconds for the editor to end; true if it has.
editor_ended() {
    for _ in $(seq 100); do
        kill -0 "$editor" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$editor" 2>/dev/null
}
