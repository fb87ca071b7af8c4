#!/usr/bin/env bash
# The real binary's working folder: started with --desktop (as the desktop entry starts it) it
# makes $XDG_DATA_HOME/elvarin and keeps its browser files there, whatever folder it was
# started in; started from a shell without it, the files go into the shell's folder.
set -u
binary="$1"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
make_work

# Starts the editor in folder $1 with the further arguments, waits until file $2 exists, ends it.
start_until() {
    local folder="$1" file="$2"
    shift 2
    (cd "$folder" && exec env ELVARIN_CHECK_EDITOR=1 QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
        XDG_CONFIG_HOME="$work/config" "$binary" "$@") \
        >"$work/editor.log" 2>&1 &
    editor=$!
    for _ in $(seq 100); do [ -e "$file" ] && break; sleep 0.1; done
    kill "$editor" 2>/dev/null
    wait "$editor" 2>/dev/null
    editor=""
    [ -e "$file" ] || fail "$file never appeared"
}

mkdir "$work/menu" "$work/shell"
start_until "$work/menu" "$work/data/elvarin/zk~browser.zk" --desktop
[ -e "$work/data/elvarin/zk~allbrowsers.zk" ] || fail "the browser list is not in the desktop folder"
[ -z "$(ls -A "$work/menu")" ] || fail "the desktop start left files in its start folder: $(ls -A "$work/menu")"

start_until "$work/shell" "$work/shell/zk~browser.zk"
[ -e "$work/shell/zk~allbrowsers.zk" ] || fail "a shell start keeps no browser list in its folder"
echo "PASS: the desktop start works in its data folder, a shell start in its own"
