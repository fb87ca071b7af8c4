#!/usr/bin/env bash
# Writes the fuzzers' seed corpus (committed; rerun after a format change).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
field() { printf "%-*.*s" "$2" "$2" "$1"; }
rm -rf "$here/corpus"
for name in browser_files project_file page_file hide_restore find_replace tag_engine project_search; do
    mkdir -p "$here/corpus/$name"
done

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
# Absolute paths, as the editor writes them (moved under the fuzzer's sandbox).
{ field index.htm 50; field /index.htm 50; field new.htm 50; field /new.htm 50; } >"$p/absolute_paths"
{ field page.htm 50; field /missing/page.htm 50; } >"$p/absolute_missing_directory"

# page_file: the first byte is the kind of file (0 regular, 1 large, 2 link to a regular file,
# 3 directory, 4 pipe, 5 device, 6 dangling link), the rest its content.
g="$here/corpus/page_file"
printf '\x00' >"$g/empty"
printf '\x00<HTML>\r\n<BODY>\nmixed\rline ends</BODY>\r\n' >"$g/line_ends"
printf '\x00\x00\x01\x7f\x80\xe9\xff<B>' >"$g/odd_bytes"
printf '\x01<P>a paragraph\r\n' >"$g/large"
{ printf '\x00'; head -c 20000 /dev/zero | tr '\0' 'x'; printf '\r\n<B>end</B>'; } >"$g/beyond_4k"
printf '\x02<I>linked</I>' >"$g/link"
printf '\x03' >"$g/directory"
printf '\x04' >"$g/pipe"
printf '\x05' >"$g/device"
printf '\x06' >"$g/dangling_link"
printf '\x00\xef\xbb\xbf<!-- c --><meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n\xc3\xa9\xe9' >"$g/declared_utf8"
printf '\x00<meta charset=utf-8 <p title="<meta charset=x>">caf\xc3\xa9 \xf0\x9f\x98\x80 \xef\xbf\xbf\r' >"$g/undeclared_utf8"

# hide_restore: two caret bytes, then the page.
h="$here/corpus/hide_restore"
printf '\x00\x03<HTML><B>bold</B> text</HTML>' >"$h/tags"
printf '\x00\x00a < b > c <unclosed' >"$h/unclosed"
printf '\x00\x05<A\r\nHREF="x>y">link</A>\r\n' >"$h/line_break_in_tag"
printf '\x01\x00\x00\x01\x80\xff<\x00>' >"$h/odd_bytes"

# find_replace: flags (bit 0: match case), search position, find length, replacement length,
# then find, replacement and page.
f="$here/corpus/find_replace"
printf '\x00\x00\x02\x03abxyzAB ab aB' >"$f/case_folded"
printf '\x01\x00\x02\x03abxyzAB ab aB' >"$f/match_case"
printf '\x00\x00\x00\x01-text' >"$f/empty_find_endless"
printf '\x00\x00\x01\x02aaaaaa' >"$f/replacement_holds_find"
printf '\x00\x03\x01\x00\xe9\xc9\xe9x\xe9' >"$f/latin1_capitals"

# project_search: flags (bit 0: UTF-8 page, 1: pattern, 2: match case, 3: whole word, bits 4
# and 5: the scope), the pattern's length, then the pattern and the page.
s="$here/corpus/project_search"
printf '\x00\x03old<p class=old>old</p>\r\nOLD' >"$s/plain"
printf '\x1a\x05(o)ld<p class=old>old</p>\r\nOLD' >"$s/pattern_outside_tags"
printf '\x23\x03\\w+<a title=\xc3\xa9>\xc3\xa9\xff\xf0\x9f\x98\x80</a>' >"$s/utf8_inside_tags"
printf '\x02\x01$a\r\nb\nc\rd' >"$s/line_ends"
printf '\x02\x02x*ab\x80' >"$s/empty_matches"
printf '\x02\x04(abc\x00' >"$s/does_not_compile"

# tag_engine: mode (bit 0: insert), selection start (two bytes), length, open and close tag
# lengths, then the tags and the page.
t="$here/corpus/tag_engine"
printf '\x00\x00\x02\x04\x03\x04<B></B>a word here' >"$t/wrap"
printf '\x01\x00\x02\x04\x09\x00ALIGN=topa word here' >"$t/insert"
printf '\x00\x00\x00\x00\x06\x09<HTML>\r\n</HTML>\r\nline\r\nbreaks' >"$t/crlf_close_tag"
printf '\x00\x00\x05\x00\x00\x00\x00\xff\r\n\r\n' >"$t/empty_tags_in_odd_bytes"
