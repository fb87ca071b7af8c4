#!/usr/bin/env bash
# Writes the fuzzers' seed corpus (committed; rerun after a format change).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
field() { printf "%-*.*s" "$2" "$2" "$1"; }
rm -rf "$here/corpus"
mkdir -p "$here/corpus/browser_files" "$here/corpus/project_file" "$here/corpus/page_file"

b="$here/corpus/browser_files"
printf '' >"$b/empty"
{ printf '\x00'; field firefox 30; field /usr/bin/firefox 100; } >"$b/one_browser"
{ printf '\x60'; field chromium 20; field /usr/bin/chromium 100;
  field firefox 30; field /usr/bin/firefox 100; field chromium 30; field /usr/bin/chromium 100; } >"$b/default_and_two"
{ printf '\x00'; field 'a;b $(x)' 30; field '/tmp/dir with blank/`b`' 100; printf 'short tail'; } >"$b/hostile_and_tail"
{ printf '\xff'; printf '%120s' ''; } >"$b/blank_default"

p="$here/corpus/project_file"
printf '' >"$p/empty"
{ field Index 50; field index.htm 50; } >"$p/one_page"
{ field Index 50; field index.htm 50; field About 50; field about.htm 50; field New 50; field new.htm 50; } >"$p/three_pages"
{ field Index 50; field index.htm 49; } >"$p/short_record"
{ field Index 50; field missing/dir/page.htm 50; } >"$p/missing_directory"

g="$here/corpus/page_file"
printf '' >"$g/empty"
printf '<HTML>\r\n<BODY>\nmixed\rline ends</BODY>\r\n' >"$g/line_ends"
printf '\x00\x01\x7f\x80\xe9\xff<B>' >"$g/odd_bytes"
