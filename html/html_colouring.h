#pragma once

// The HTML colours of both views: a small state machine over the page's bytes that gives each
// byte its colour (tags, attributes, values, comments, entities, <!...> declarations, CDATA,
// and inside <script> JavaScript's keywords, numbers, strings and comments). The text of a
// <style> is coloured as the HTML around it.
// The machine's state is kept every 4 KB of the page, so the colours of a slice cost the bytes
// from the checkpoint before it. A change makes the checkpoints after it doubtful; the next
// look past them runs on from the change until the state agrees with a kept one again, so a
// key typed above a long line costs the bytes up to the next tag, not the rest of the page.
// Changes at several places before such a look each keep their own doubt: the look runs on
// from each in turn, and the kept states between them stay.

#include <QColor>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class html_colouring {
  public:
    enum class style : uint8_t {
        text,
        tag,
        tag_end,
        attribute,
        value,
        comment,
        entity,
        declaration,
        // Inside a script.
        script_start,  // what follows the <script> tag up to the first blank or token
        script_comment,
        script_doc_comment,  // /** ... */
        script_number,
        script_keyword,
        script_string,
    };
    static constexpr int style_count = int(style::script_string) + 1;
    static QColor colour(style s);
    // How far step looks past the byte it colours ("</script" and the byte after it).
    static constexpr qsizetype look_ahead = 16;

    struct state {
        uint8_t mode = 0;
        uint8_t quote = 0;
        uint8_t raw = 0;
        uint8_t previous = 0;  // in a script: its last byte that was no blank and no comment
        bool operator==(const state&) const = default;
    };
    // Colours the byte at data[i] (data holds size bytes; up to look_ahead bytes after i are looked
    // at for
    // "<!--" and "-->") and moves the state past it.
    static style step(state& s, const char* data, qsizetype i, qsizetype size);

    // Reads length bytes at position from the page: a pointer valid until the next call.
    using reader = std::function<const char*(qsizetype position, qsizetype length)>;
    explicit html_colouring(reader read) : read_(std::move(read)) {}

    // The state before the byte at position, for a page of length bytes.
    state state_at(qsizetype position, qsizetype length);
    // removed bytes at position became inserted ones.
    void changed(qsizetype position, qsizetype removed, qsizetype inserted);
    void clear();

    // The style of every byte of [from, to) into styles, from the kept state before from, or
    // from start when given (a guess while the kept states are still being found).
    void colour_range(qsizetype from, qsizetype to, qsizetype length, uint8_t* styles,
                      const state* start = nullptr);

    static constexpr qsizetype checkpoint_bytes = 4096;
    struct checkpoint {
        qsizetype position;
        state before;  // the state before the byte at position
    };
    // The kept states, found by a pass over the page (on a thread of its own: a colouring
    // made for it, with a reader of an unchanging copy of the text), taken over by the one
    // that colours the shown page. The pass stops early, with the states found so far, once
    // stop returns true.
    std::vector<checkpoint> find_checkpoints(qsizetype length, const std::function<bool()>& stop);
    void adopt(std::vector<checkpoint> checkpoints);
    // How far the kept states reach that are known to be right.
    qsizetype known_until() const;

  private:
    // The first byte from i on (up to end) that can change the state.
    static qsizetype skip(state& s, const char* data, qsizetype i, qsizetype end);
    // Runs state over [from, to) of the page.
    void run(state& s, qsizetype from, qsizetype to, qsizetype length);

    // The last checkpoint at or before position that is known to be right.
    size_t known_before(qsizetype position) const;

    reader read_;
    std::vector<checkpoint> checkpoints_{checkpoint{0, state{}}};  // by position, 4 KB apart
    // Checkpoints after the first of these positions may be wrong since a change; a look that
    // finds one right past it knows the ones up to the next position right too.
    static constexpr qsizetype nothing_doubtful = std::numeric_limits<qsizetype>::max();
    std::vector<qsizetype> doubts_;  // ascending
    qsizetype first_doubt() const { return doubts_.empty() ? nothing_doubtful : doubts_.front(); }
    // The looks have run through every change before position: the first doubt is there now
    // (none when cleared).
    void doubt_from(qsizetype position, bool cleared);
};
