#!/usr/bin/env bash
# Starts the editor in the current folder (make run: a scratch folder of the build tree), or
# says plainly why it cannot.
set -u
binary="$1"
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "elvarin: no display found (DISPLAY and WAYLAND_DISPLAY are not set); start it from a desktop session." >&2
    exit 1
fi
exec "$binary" "$@"
