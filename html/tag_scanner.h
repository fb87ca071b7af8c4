#pragma once

// The tags of a page, one after another, as a browser reads them: comments ("<!-- ... -->"),
// declarations ("<!DOCTYPE ...>", "<?...>") and the contents of script and style elements hold
// no tags; a quoted attribute value may hold "<" and ">"; names compare without case. A tag
// whose ">" never comes takes the rest of the page with it, as in a browser.
//
// The scanner reads a window of the page's bytes from a point where a token begins. The state
// at such a point depends only on the bytes in front of it, so a scan may stop at a window's
// end and go on from there with the next window (text_rope::mid) or from a point kept earlier.

#include <QByteArrayView>
#include <string>

namespace tag_structure {

enum class tag_kind : unsigned char {
    start,         // <div ...>
    end,           // </div>
    void_start,    // a start tag of an element that has no end (br, img, hr, input, meta ...)
    self_closing,  // <div/>
};

struct tag {
    qsizetype start = 0;  // the "<"
    qsizetype end = 0;    // just behind the ">"
    tag_kind kind = tag_kind::start;
    std::string name;  // in lower case

    // Whether the tag takes part in pairs: a start tag that needs an end, or an end tag.
    bool pairs() const { return kind == tag_kind::start || kind == tag_kind::end; }
};

// What the scanner reads at a point where a token begins: ordinary text, or the contents of a
// script or style element, whose end tag alone ends them.
enum class scan_mode : unsigned char { text, script_text, style_text };

struct scan_point {
    qsizetype position = 0;
    scan_mode mode = scan_mode::text;
};

bool is_void_element(std::string_view name);

class tag_scanner {
  public:
    // window holds the page's bytes from point.position on; reaches_end says whether it runs to
    // the end of the page.
    tag_scanner(QByteArrayView window, scan_point point, bool reaches_end);

    enum class step {
        tag,           // out holds the next tag
        window_end,    // every token in the window has been read; point() is where to go on
        unterminated,  // the page ends inside the tag that starts at point().position
    };
    step next(tag& out);

    // Where the next token begins, and what is read there.
    scan_point point() const { return {base_ + pos_, mode_}; }

  private:
    step stop_at(qsizetype at);
    // Reads the tag at pos_; false when its ">" lies behind the window.
    bool read_tag(qsizetype at, bool is_end, tag& out);
    bool find_script_end();

    const char* data_;
    qsizetype size_;
    qsizetype base_;
    qsizetype pos_ = 0;
    scan_mode mode_;
    bool reaches_end_;
    qsizetype incomplete_ = -1;  // the start of a token that runs past the window
};

}  // namespace tag_structure
