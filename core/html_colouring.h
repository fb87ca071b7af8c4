#pragma once

// The HTML colours of the long-line view: a small state machine over the page's bytes that gives
// each byte the colour the widget's HTML lexer gives it on short lines (tags, attributes, values,
// comments, entities, <!...> declarations). Text inside <script> and <style> runs to its end
// tag in the text colour (the lexer colours scripts as JavaScript: keywords, strings, comments).
// The machine's state is kept every 4 KB of the page, so the colours of a slice cost the bytes from
// the checkpoint before it, and a change costs the checkpoints after it.

#include <QColor>
#include <QtGlobal>
#include <cstdint>
#include <functional>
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
        declaration
    };
    static QColor colour(style s);

    struct state {
        uint8_t mode = 0;
        uint8_t quote = 0;
        uint8_t raw = 0;
    };
    // Colours the byte at data[i] (data holds size bytes; the bytes after i are looked at for
    // "<!--" and "-->") and moves the state past it.
    static style step(state& s, const char* data, qsizetype i, qsizetype size);

    // Reads length bytes at position from the page: a pointer valid until the next call.
    using reader = std::function<const char*(qsizetype position, qsizetype length)>;
    explicit html_colouring(reader read) : read_(std::move(read)) {}

    // The state before the byte at position, for a page of length bytes.
    state state_at(qsizetype position, qsizetype length);
    // The bytes from position on changed.
    void changed_from(qsizetype position);
    void clear() { checkpoints_.resize(1); }

  private:
    static constexpr qsizetype checkpoint_bytes = 4096;
    static constexpr qsizetype look_ahead = 4;
    // The first byte from i on (up to end) that can change the state.
    static qsizetype skip(state& s, const char* data, qsizetype i, qsizetype end);
    // Runs state over [from, to) of the page.
    void run(state& s, qsizetype from, qsizetype to, qsizetype length);

    reader read_;
    std::vector<state> checkpoints_{state{}};  // the state at each multiple of 4 KB
};
