#!/usr/bin/env bash
# Makes the README's screenshots (docs/screenshots/*.png) and the help page's pictures
# (resources/help_*.png): the real editor in an Xvfb server with a sample page, driven by
# xdotool through its menus and captured with ImageMagick's import.
# Usage: scripts/screenshots.sh path/to/elvarin
set -euo pipefail
binary=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
shots="$root/docs/screenshots"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed (make deps)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
editor=""
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshots: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
# The sample page stays out of the user's recent files.
export XDG_CONFIG_HOME="$work/config"

mkdir "$work/site"
cat >"$work/site/index.htm" <<'PAGE'
<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">
<HTML>
<HEAD>
<TITLE>The Corner Caf&eacute;</TITLE>
</HEAD>
<BODY BGCOLOR="#FFFFF0">
<!-- Opening hours, kept by hand -->
<H1 ALIGN=center>The Corner Caf&eacute;</H1>
<P>Fresh bread &amp; coffee every morning.</P>
<TABLE BORDER=1 CELLPADDING=4>
<TR><TH>Day</TH><TH>Open</TH></TR>
<TR><TD>Monday to Friday</TD><TD>7 &ndash; 18</TD></TR>
<TR><TD>Saturday</TD><TD>8 &ndash; 14</TD></TR>
</TABLE>
<P>See the <A HREF="menu.htm">menu</A> or <A HREF="mailto:hello@example.org">write to us</A>.</P>
</BODY>
</HTML>
PAGE

fail() { echo "screenshots: $*" >&2; exit 1; }

# Waits for a visible window whose title is exactly title and prints its id.
window_named() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "the window \"$1\" never appeared"
    echo "$id"
}

shoot() {
    sleep 0.5  # let the window finish painting
    import -window "$1" "$shots/$2.png"
    echo "wrote docs/screenshots/$2.png"
}

# Opens a menu-bar entry from the keyboard: Alt+F opens File, each Right moves one entry
# along (or into a submenu that is the first item of the open menu), Return chooses.
choose_from_menu_bar() {
    xdotool windowfocus --sync "$main" 2>/dev/null || true
    xdotool key alt+f
    sleep 0.3
    for _ in $(seq "$1"); do xdotool key Right; sleep 0.1; done
    xdotool key Return
}

close_dialog() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window \"$2\" did not close"
}

(cd "$work/site" && exec "$binary" index.htm) >"$work/editor.log" 2>&1 &
editor=$!
main=$(window_named 'Elvarin HTML Editor')

# The splash is the other window of the editor: a click closes it.
splash=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --class elvarin 2>/dev/null); do
        [ "$id" != "$main" ] && splash=$id
    done
    [ -n "$splash" ] && break
    sleep 0.1
done
[ -n "$splash" ] || fail "the splash never appeared"
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.5

mkdir -p "$shots"
shoot "$main" main_window

# Right from File: Edit, Document, Headings, into its first submenu, Font Styles, Hyperlink,
# Color (7); then Image, List and Table (10), whose first item is Table Constructor.
choose_from_menu_bar 10
dialog=$(window_named 'Table Constructor')
shoot "$dialog" table_constructor
close_dialog "$dialog" 'Table Constructor'

choose_from_menu_bar 7
dialog=$(window_named 'Color Generator')
shoot "$dialog" color_generator
close_dialog "$dialog" 'Color Generator'

cp "$shots/main_window.png" "$root/resources/help_main_window.png"
cp "$shots/table_constructor.png" "$root/resources/help_table_constructor.png"
echo "wrote resources/help_main_window.png and resources/help_table_constructor.png"
