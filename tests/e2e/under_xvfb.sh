#!/usr/bin/env bash
# Runs a test program on the xcb platform in a fresh Xvfb of its own.
set -u
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/x_session.sh"
skip_unless_installed Xvfb
make_work
start_xvfb
export QT_QPA_PLATFORM=xcb
"$@"
