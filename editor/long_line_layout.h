#pragma once

// Where the characters of a page are on the screen, for the long-line view, at a cost that
// does not grow with the length of a line: a line of more than a few kilobytes keeps a width for
// each chunk of about 1 KB, so a position's x costs a sum over the chunks before it and the
// bytes of one chunk, and a change costs the chunks it touches. Widths come from a table of
// advances (every byte value of an 8-bit page; the characters met so far in a UTF-8 page),
// measured in a font without shaping or kerning, and a table of what the widget's kerning adds
// between two such characters (measured when a pair is first met), so a run of characters is as
// wide as the sum of its characters and their pairs. A tab is as wide as tab_width blanks wherever
// it stands.
//
// Right-to-left scripts, marks and the scripts whose letters join or reorder cannot be laid out
// a character at a time: a run of one colour that holds such a character (cut at blobs and
// tabs, a run of 300 bytes or more into pieces of about 100 at a blank, as the widget cuts its
// runs) is shaped as a whole, in visual order, and its caret positions are where the shaped text
// puts them, as in the widget's view. Only a UTF-8 page has such characters, and a run is never
// longer than a chunk, so shaping costs the runs in view.
//
// The bytes and the lines are read from the page's widget document (its line index and its
// range pointer), never copied.

#include <QFont>
#include <QHash>
#include <QString>
#include <cmath>
#include <functional>
#include <vector>

class QsciScintillaBase;

class long_line_layout {
  public:
    explicit long_line_layout(QsciScintillaBase* document);

    void set_font(const QFont& font);
    const QFont& font() const { return font_; }
    void set_utf8(bool utf8);
    bool utf8() const { return utf8_; }
    static constexpr int tab_width = 8;

    // One shown character: a character of the text, a tab, or a blob (a control character, a
    // line or paragraph separator, or a byte of a UTF-8 page that starts no character) that
    // shows its name in a box.
    struct glyph {
        enum kind_t { character, tab, blob };
        kind_t kind = character;
        int length = 1;       // bytes
        qreal width = 0;      // pixels
        char32_t code = 0;    // the character, for a character
        bool shaped = false;  // a character laid out with the run it stands in
        QString shown;        // the blob's name, for a blob
        // A byte 80..9F of an 8-bit page: code is its Windows-1252 character, drawn over the
        // box the widget's view has for the byte (eight_bit_characters).
        bool over_box = false;
    };
    // The glyph that starts at position (which is a character start), or at p, where
    // available bytes can be read.
    glyph glyph_at(qsizetype position) const;
    glyph glyph_in(const char* p, qsizetype available) const;

    qreal line_height() const { return line_height_; }
    qreal ascent() const { return ascent_; }
    // The font as the widget draws with it: shaped and kerned.
    const QFont& shaped_font() const { return shaped_font_; }

    // The document's lines, read from its line index.
    qsizetype length() const;
    qsizetype line_count() const;
    qsizetype line_of(qsizetype position) const;
    qsizetype line_start(qsizetype line) const;
    qsizetype line_end(qsizetype line) const;  // before its line break
    // Bytes of the document from position, valid until the next read.
    const char* read(qsizetype position, qsizetype length) const;

    // A character start at or before x in line, and its x: where to begin walking the line to
    // reach x.
    std::pair<qsizetype, qreal> walk_start(qsizetype line, qreal x) const;
    // The x of position within its line, from the line's start.
    qreal x_of(qsizetype position) const;
    // The character boundary in line nearest to x.
    qsizetype position_at_x(qsizetype line, qreal x) const;
    qreal line_width(qsizetype line) const;

    // A run shaped as a whole: its bytes and its width. The width is the sum of its words' (each
    // with the blanks after it, measured shaped once for every page: blanks part the letters that
    // join), so that a long line's chunk widths cost a look-up a word; the run itself is shaped
    // when it is drawn or a position in it is asked for.
    struct shaped_run {
        qsizetype start = 0;
        qsizetype length = 0;
        qreal width = 0;
        // Once shaped: the x of each byte boundary from the run's start (length + 1 of them;
        // those inside a character are the character's end), and the text.
        mutable std::vector<qreal> x;
        mutable QString text;
    };
    // The run shaped (its x and text filled in).
    const shaped_run& shaped(const shaped_run& run) const;
    // The stretch of a line that runs are found in: the line, or the chunk of a long line, that
    // holds a position, with its shaped runs in order (nullptr: none).
    struct piece {
        qsizetype start = 0;
        qsizetype end = 0;
        const std::vector<shaped_run>* runs = nullptr;
    };
    piece piece_at(qsizetype position) const;
    // The colour of each byte of [from, to) as a number: a run has one colour.
    using style_reader =
        std::function<void(qsizetype from, qsizetype to, std::vector<uint8_t>& styles)>;
    void set_style_reader(style_reader read) { read_styles_ = std::move(read); }

    // Calls visit(position, width, glyph, run) for each glyph or shaped run (run then not
    // nullptr) from from (a line's start, or what walk_start gives) until to or until visit
    // returns false.
    template <typename Visit>
    void for_each_unit(qsizetype from, qsizetype to, Visit visit) const;

    // The text changed (see editor_view::text_changed); forget() drops every kept width.
    void text_changed(qsizetype position, qsizetype removed, qsizetype inserted);
    void forget() {
        indexed_.clear();
        shaped_.clear();
    }

    // The bytes whose chunk widths have been measured so far, again or for the first time: an
    // edit of a long line measures only the chunks around it.
    qsizetype measured_bytes() const { return measured_bytes_; }

  private:
    // Lines longer than this keep chunk widths.
    static constexpr qsizetype indexed_line_bytes = 4096;
    static constexpr qsizetype chunk_bytes = 1024;
    mutable qsizetype measured_bytes_ = 0;
    // More long lines than a screen shows but at the smallest zooms: with fewer, each repaint of
    // a page of many long lines would measure every one of them again. The widths take 1/64 of the
    // bytes of the lines they are kept for.
    static constexpr qsizetype kept_indexes = 256;
    struct chunk {
        qsizetype bytes;
        qreal width;
    };
    struct line_index {
        qsizetype start;
        qsizetype length;
        std::vector<chunk> chunks;
    };
    // The chunk widths of line, built when first asked for; nullptr for a short line.
    const line_index* index_of(qsizetype line) const;
    // Chunks for the bytes [from, to), each ending at a character start.
    void build_chunks(qsizetype from, qsizetype to, std::vector<chunk>& out) const;
    // The sum of the widths of [from, to), which holds no shaped run.
    qreal width_between(qsizetype from, qsizetype to) const;
    // The x of to within the piece [from, end), from its start.
    qreal x_within(qsizetype from, qsizetype end, qsizetype to) const;
    // The shaped runs of the piece [from, to), found and kept when first asked for; nullptr
    // when it has none.
    const std::vector<shaped_run>* shaped_runs(qsizetype from, qsizetype to) const;
    void add_runs(qsizetype from, qsizetype to, std::vector<shaped_run>& runs) const;
    // The characters of bytes (of a shaped run), and with ends each character's end: its byte
    // and its UTF-16 unit.
    QString text_of(const char* bytes, qsizetype length,
                    std::vector<std::pair<qsizetype, int>>* ends = nullptr) const;
    // The sum of the widths of the words of bytes.
    qreal word_widths(const char* bytes, qsizetype length) const;
    qreal advance(char32_t c) const;
    // What the widget's kerning adds to a's width before b, measured when first asked for.
    qreal kerning(char32_t a, char32_t b) const {
        if (a < 256 && b < 256) {
            const float kept = kerning_[size_t(a) << 8 | b];
            return std::isnan(kept) ? measure_kerning(a, b) : kept;
        }
        const auto kept = other_kerning_.constFind(quint64(a) << 32 | b);
        return kept != other_kerning_.constEnd() ? *kept : measure_kerning(a, b);
    }
    qreal measure_kerning(char32_t a, char32_t b) const;
    // The character at p that kerns with the one before it (one of the text, not shaped, and
    // all there within available bytes), or 0.
    char32_t kerned_at(const unsigned char* p, qsizetype available) const;
    static glyph blob(const QString& name, qreal width, int length);
    static QString hex_name(unsigned char byte);  // "xFF": a byte that starts no UTF-8 character
    // A blank's room and a pixel for each rounded edge, as the widget gives a blob.
    static constexpr qreal blob_padding = 3;

    QsciScintillaBase* document_;
    QFont font_;
    bool utf8_ = false;
    qreal line_height_ = 16;
    qreal ascent_ = 12;
    QFont shaped_font_;
    // The bytes that are one character each, as wide as eight_bit_ says.
    void set_plain_bytes();
    bool plain_[256] = {};
    qreal eight_bit_[256] = {};
    qreal blank_ = 4;
    qreal control_widths_[32] = {};
    qreal c1_widths_[32] = {};
    qreal hex_widths_[128] = {};
    qreal separator_widths_[2] = {};  // LS and PS
    mutable QHash<char32_t, qreal> advances_;
    mutable std::vector<float> kerning_ = std::vector<float>(256 * 256, 0);  // pairs below 256
    mutable QHash<quint64, float> other_kerning_;
    mutable std::vector<line_index> indexed_;  // those seen of the long lines, the oldest first
    struct piece_runs {
        qsizetype end;
        std::vector<shaped_run> runs;
    };
    mutable QHash<qsizetype, piece_runs> shaped_;    // by the piece's start
    mutable QHash<QByteArray, qreal> shaped_words_;  // their UTF-8 bytes
    style_reader read_styles_;
};

template <typename Visit>
void long_line_layout::for_each_unit(qsizetype from, qsizetype to, Visit visit) const {
    piece in = piece_at(from);
    size_t next = 0;
    for (qsizetype at = from; at < to;) {
        if (at >= in.end) {
            in = piece_at(at);
            next = 0;
        }
        if (in.runs) {
            while (next < in.runs->size() && (*in.runs)[next].start < at) ++next;
            if (next < in.runs->size() && (*in.runs)[next].start == at) {
                const shaped_run& run = (*in.runs)[next];
                if (!visit(at, run.width, glyph{}, &run)) return;
                at += run.length;
                continue;
            }
        }
        const glyph g = glyph_at(at);
        if (!visit(at, g.width, g, static_cast<const shaped_run*>(nullptr))) return;
        at += g.length;
    }
}
