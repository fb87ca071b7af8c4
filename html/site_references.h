#pragma once

// What Check Site needs to know of one page, read as a browser reads it: every reference to
// another file or place (with the bytes it is written in), the anchors the page defines (ids and
// <a name>), and its <base href>.

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace site_check {

struct page_reference {
    QByteArray url;             // as the browser reads it: character references decoded, one URL
    qsizetype position = 0;     // the bytes the URL is written in (the whole attribute value when
    qsizetype length = 0;       // character references in it make the two differ)
    bool written_as_is = true;  // those bytes are the URL itself
    bool is_href = false;       // an href attribute (href="" is then a finding)
};

struct page_anchor {
    QByteArray name;
    qsizetype position = 0;
    bool is_id = false;  // an id, or else <a name>
};

struct page_facts {
    std::vector<page_reference> references;  // in the order written
    std::vector<page_anchor> anchors;
    QByteArray base;  // the first <base href>, empty when there is none
};

page_facts read_page(QByteArrayView page, bool utf8);

// The URLs of a srcset value ("a.png 1x, b.png 2x"), each with its offset and length in value.
struct url_in_text {
    qsizetype offset = 0;
    qsizetype length = 0;
};
std::vector<url_in_text> srcset_urls(QByteArrayView value);
// The url(...) values of style text (a style attribute or a <style> element), unquoted.
std::vector<url_in_text> css_urls(QByteArrayView style);
// The URL of a refresh's content ("5; url=next.htm"), or none (length 0).
url_in_text refresh_url(QByteArrayView content);

}  // namespace site_check
