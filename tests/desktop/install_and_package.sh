#!/usr/bin/env bash
# The editor as a desktop application, from a built tree:
#   install_and_package.sh install BUILD_DIR   cmake --install into a staging root puts every
#       file in its place, the desktop entry passes desktop-file-validate, the icons are PNGs of
#       their sizes, the metainfo passes appstreamcli validate, the project type's MIME file
#       gives *.zkj its type, and the installed binary answers --version, --help and an unknown
#       option alike with and without a display;
#   install_and_package.sh package BUILD_DIR   cpack builds the Debian package, whose control
#       file names the Qt 6 and QScintilla runtime packages, which holds the same files and
#       in which lintian finds no error.
set -u
mode="$1"
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

installed_files=(
    bin/elvarin
    share/applications/elvarin.desktop
    share/metainfo/org.example.elvarin.metainfo.xml
    share/mime/packages/elvarin.xml
    share/icons/hicolor/scalable/apps/elvarin.svg
    share/man/man1/elvarin.1.gz
    share/doc/elvarin/help.html
    share/doc/elvarin/copyright
    share/doc/elvarin/changelog.gz
)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    installed_files+=("share/icons/hicolor/${size}x${size}/apps/elvarin.png")
done

# Width and height of a PNG file, from its header.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; return; }
    echo "$(od -An -j16 -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')x$(od -An -j20 -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')"
}

check_tree() {  # the installed files under prefix directory $1
    local prefix="$1"
    for file in "${installed_files[@]}"; do
        [ -s "$prefix/$file" ] || fail "$file was not installed"
    done
    [ -x "$prefix/bin/elvarin" ] || fail "bin/elvarin is not executable"
    for size in "${icon_sizes[@]}"; do
        local png="$prefix/share/icons/hicolor/${size}x${size}/apps/elvarin.png"
        [ -f "$png" ] && [ "$(png_size "$png")" != "${size}x${size}" ] &&
            fail "the ${size}x${size} icon is $(png_size "$png")"
    done
    local entry="$prefix/share/applications/elvarin.desktop"
    grep -qx 'MimeType=text/html;application/x-elvarin-project;' "$entry" ||
        fail "the desktop entry does not open web pages and projects"
    grep -qx 'Exec=elvarin --desktop %F' "$entry" ||
        fail "the desktop entry does not start the editor in its data folder with the files"
    grep -qx 'Icon=elvarin' "$entry" || fail "the desktop entry does not name the icon"
    gzip -t "$prefix/share/man/man1/elvarin.1.gz" 2>/dev/null || fail "the man page is not gzip"
    zcat "$prefix/share/man/man1/elvarin.1.gz" 2>/dev/null | grep -q '^\.TH ELVARIN 1' ||
        fail "the man page has no title line"
    grep -q 'name="topic1"' "$prefix/share/doc/elvarin/help.html" || fail "the help page has no topic 1"
    for picture in $(grep -o 'src="[^"]*"' "$prefix/share/doc/elvarin/help.html" | cut -d'"' -f2); do
        [ -s "$prefix/share/doc/elvarin/$picture" ] || fail "the help page's picture $picture was not installed"
    done
    grep -q '^License: GPL-3.0-or-later' "$prefix/share/doc/elvarin/copyright" ||
        fail "the copyright file does not give the licence"
    zcat "$prefix/share/doc/elvarin/changelog.gz" 2>/dev/null | grep -q '^elvarin (1\.0)' ||
        fail "the changelog has no entry for 1.0"
    zcat "$prefix/share/man/man1/elvarin.1.gz" 2>/dev/null | grep -q '^\.SH EXIT STATUS' ||
        fail "the man page has no EXIT STATUS section"
    local man_text
    man_text=$(zcat "$prefix/share/man/man1/elvarin.1.gz" 2>/dev/null)
    grep -q '^\.B XDG_STATE_HOME' <<<"$man_text" || fail "the man page's ENVIRONMENT leaves out XDG_STATE_HOME"
    grep -q '^\.I \$XDG_STATE_HOME/elvarin/backups/' <<<"$man_text" ||
        fail "the man page's FILES leave out the backups of saves in place"
    for setting in '"Line Numbers"' '"Word Wrap"' 'Zoom' '"Editor Font..."'; do
        grep -q "^\.BR\? $setting" <<<"$man_text" || fail "the man page does not say that $setting is kept"
    done
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$prefix/share/metainfo/org.example.elvarin.metainfo.xml" \
            >"$work/appstream.log" 2>&1 ||
            { cat "$work/appstream.log"; fail "appstreamcli validate rejected the metainfo"; }
    else
        fail "appstreamcli is not installed (make deps installs appstream)"
    fi
    # The project type, as the desktop sees it once shared-mime-info has read the package's file.
    if command -v update-mime-database >/dev/null; then
        rm -rf "$work/mime" && mkdir -p "$work/mime/packages"
        cp "$prefix/share/mime/packages/elvarin.xml" "$work/mime/packages/"
        update-mime-database "$work/mime" >"$work/mime.log" 2>&1 ||
            { cat "$work/mime.log"; fail "update-mime-database rejected the project type"; }
        grep -qx 'application/x-elvarin-project:\*\.zkj' "$work/mime/globs" ||
            fail "*.zkj does not get the project type: $(cat "$work/mime/globs" 2>/dev/null)"
    else
        fail "update-mime-database is not installed (make deps installs shared-mime-info)"
    fi
}

# The terminal answers must not depend on whether a display is there: $1 is the binary.
check_terminal_answers() {
    local binary="$1" display
    for display in none "${DISPLAY:-:99}"; do
        local run=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
        if [ "$display" = none ]; then run+=(-u DISPLAY); else run+=(DISPLAY="$display"); fi
        local version status
        version=$("${run[@]}" "$binary" --version 2>&1)
        [ "$version" = "Elvarin HTML Editor 1.0" ] || fail "--version printed (display $display): $version"
        "${run[@]}" "$binary" --help 2>&1 | grep -q '^Usage: elvarin \[OPTION\.\.\.\] \[FILE\.\.\.\]' ||
            fail "--help printed no usage (display $display)"
        "${run[@]}" "$binary" --frobnicate >"$work/unknown.log" 2>&1
        status=$?
        [ "$status" -eq 2 ] || fail "an unknown option ended with status $status (display $display)"
        grep -q "^elvarin: unknown option '--frobnicate'" "$work/unknown.log" ||
            fail "an unknown option was not named (display $display): $(cat "$work/unknown.log")"
    done
}

case "$mode" in
install)
    DESTDIR="$work/root" cmake --install "$build" --prefix /opt/elvarin >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install failed"; }
    check_tree "$work/root/opt/elvarin"
    # Before installing there is no man page to find by name: the README's command reads the
    # source tree's own.
    source_dir=$(realpath "$(dirname "$0")/../..")
    readme_man=$(grep -o '`man \./[^`]*`' "$source_dir/README.md" | head -1 | tr -d '`')
    if [ -z "$readme_man" ]; then
        fail "the README gives no command that reads the man page before installing"
    else
        (cd "$source_dir" && MANPAGER=cat MANWIDTH=80 $readme_man 2>/dev/null | grep -q 'XDG_STATE_HOME') ||
            fail "the README's '$readme_man' does not show the man page"
    fi
    check_terminal_answers "$work/root/opt/elvarin/bin/elvarin"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$work/root/opt/elvarin/share/applications/elvarin.desktop" ||
            fail "desktop-file-validate rejected the desktop entry"
    else
        echo "SKIP: desktop-file-validate is not installed (make deps installs desktop-file-utils)"
        [ "$failures" -eq 0 ] && exit 77
    fi
    ;;
package)
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack failed"; }
    deb=$(ls "$work"/package/elvarin_*_*.deb 2>/dev/null | head -n1)
    if [ -z "$deb" ]; then
        cat "$work/cpack.log"
        fail "no Debian package was made"
    else
        depends=$(dpkg-deb -f "$deb" Depends)
        for runtime in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 libqscintilla2-qt6-15; do
            echo "$depends" | tr ',' '\n' | grep -q "^ *$runtime\b" || fail "Depends does not name $runtime: $depends"
        done
        [ "$(dpkg-deb -f "$deb" Package)" = elvarin ] || fail "the package is not called elvarin"
        dpkg-deb -x "$deb" "$work/unpacked"
        check_tree "$work/unpacked/usr"
        if command -v lintian >/dev/null; then
            lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
            grep -q '^E: ' "$work/lintian.log" &&
                { cat "$work/lintian.log"; fail "lintian found errors in the package"; }
        else
            fail "lintian is not installed (make deps installs it)"
        fi
    fi
    ;;
*)
    echo "usage: $0 install|package BUILD_DIR"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "PASS: $mode"
