/*
 * Colours an HTML page byte by byte with a state machine and keeps its states at intervals, so
 * that a stretch in the middle needs no reading from the top. step_byte gives a byte's style and
 * moves the state on; skip passes runs of bytes where the state alone is wanted. state_at walks
 * from the last checkpoint known to be right, adds checkpoints on the way and corrects doubtful
 * ones, and colour_range starts from the state it finds. Edits have to be reported through
 * changed, which drops the checkpoints near them, moves the later ones and notes a doubt that a
 * later state_at settles by comparing states.
 */
#include "html/html_colouring.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// The order matters at one point: in_script takes all from script_start on as script, so a new
// mode for markup goes before it and one for scripts after it. The modes share s.quote: it holds
// the closing quote of a string, a count of bytes or, after a script's block comment, the mark 1.
enum mode : uint8_t {
    text,
    entity,
    tag_start,      // after "<"
    end_tag_start,  // after "</" or "<?"
    tag_name,
    in_tag,
    attribute,
    after_equals,
    value,
    quoted,
    comment,
    declaration,
    loose_tag,
    bad_entity,  // s.quote: the bytes still to mark
    cdata,       // <![CDATA[ ... ]]>
    // In a script, from the ">" of its tag to the "</" that ends it.
    script_start,
    script_text,  // between tokens
    script_word,
    script_keyword,
    script_number,
    script_string,  // s.quote: the quote that ends it
    script_string_escape,
    script_string_end,  // the line ends after a string left open
    script_comment,     // /* ... */; s.quote counts the bytes of "/*" still to pass
    script_doc_comment,
    script_line_comment,  // also after "<!--" and "-->"
    script_regex,
    script_regex_escape,
    script_regex_flags,
};

// s.raw while in a tag: whether the tag opens a script.
constexpr uint8_t opens_script = 1;

bool in_script(uint8_t m) {
    return m >= script_start;
}

bool in_script_comment(uint8_t m) {
    return m == script_comment || m == script_doc_comment || m == script_line_comment;
}

// Bytes of tag and attribute names, and blanks, as tables: they are asked about on every byte.
constexpr std::array<bool, 256> name_bytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        // Bytes from 0x80 up count as name bytes, so a name with UTF-8 letters stays in one piece.
        table[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.' ||
                           c >= 0x80;
    }
    return table;
}();
constexpr std::array<bool, 256> blank_bytes = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\r', '\n', '\f'}) table[size_t(uchar(c))] = true;
    return table;
}();

bool is_name_byte(unsigned char c) {
    return name_bytes[c];
}

bool is_blank(unsigned char c) {
    return blank_bytes[c];
}

bool is_entity_byte(unsigned char c) {
    // Unlike a tag name, an entity's name ends at a byte beyond ASCII. The "#" lets a numeric one
    // such as "&#233;" pass whole.
    return (c < 0x80 && name_bytes[c]) || c == '#';
}

// Bytes of script words: a word that starts with a digit is a number.
constexpr std::array<bool, 256> script_word_bytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        // The dot goes on a word: "1.5" is one number, and "this.x" is one plain word, not a
        // keyword followed by more.
        table[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '.';
    }
    return table;
}();
constexpr std::array<bool, 256> script_operator_bytes = [] {
    std::array<bool, 256> table{};
    // The loop also visits the literal's closing zero byte; c != 0 keeps that out of the table.
    for (const char c : "%^&*()-+=|{}[]:;<>,/?!.~") table[size_t(uchar(c))] = c != 0;
    return table;
}();

bool is_script_word_byte(unsigned char c) {
    return script_word_bytes[c];
}

bool is_script_word_start(unsigned char c) {
    // A dot goes on a word but starts none: in ".5" it is an operator, and the number begins at
    // the 5.
    return c != '.' && script_word_bytes[c];
}

bool is_line_end(unsigned char c) {
    return c == '\r' || c == '\n';
}

// Blanks as the script's regular-expression test passes them.
bool is_script_space(unsigned char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0d);
}

// A "/" after one of these starts a regular expression.
bool opens_regex(unsigned char previous) {
    // strchr also finds the closing zero of its string, so 0, which stands for no byte seen yet,
    // has to be ruled out first.
    return previous != 0 && std::strchr("([{=,:;!%^&*|?~+-", previous) != nullptr;
}

// JavaScript's keywords, sorted.
constexpr std::string_view script_keywords[] = {
    "abstract", "boolean",    "break",        "byte",      "case",     "catch",      "char",
    "class",    "const",      "continue",     "debugger",  "default",  "delete",     "do",
    "double",   "else",       "enum",         "export",    "extends",  "final",      "finally",
    "float",    "for",        "function",     "goto",      "if",       "implements", "import",
    "in",       "instanceof", "int",          "interface", "long",     "native",     "new",
    "package",  "private",    "protected",    "public",    "return",   "short",      "static",
    "super",    "switch",     "synchronized", "this",      "throw",    "throws",     "transient",
    "try",      "typeof",     "var",          "void",      "volatile", "while",      "with"};
// The length of "synchronized". A longer keyword in the table would not be recognised unless this
// grows with it, and the look ahead past a word's first byte grows too.
constexpr qsizetype longest_keyword = 12;

// The mode of the script word that starts at data[i]: a number, a keyword or a plain word.
uint8_t script_word_mode(const char* data, qsizetype i, qsizetype size) {
    if (data[i] >= '0' && data[i] <= '9') return script_number;
    qsizetype end = i;
    // Counts at most 13 word bytes, one more than the longest keyword. A word that gets so far can
    // be no keyword, and where it ends does not matter.
    while (end < size && end - i <= longest_keyword &&
           is_script_word_byte(static_cast<unsigned char>(data[end])))
        ++end;
    if (end - i > longest_keyword) return script_word;
    const std::string_view word(data + i, size_t(end - i));
    // The search needs the table in byte order; an entry out of place could be missed.
    return std::binary_search(std::begin(script_keywords), std::end(script_keywords), word)
               ? script_keyword
               : script_word;
}

// Whether the bytes at i are name, in any case (what follows it does not matter).
template <size_t n>
bool ahead_any_case(const char* data, qsizetype i, qsizetype size, const char (&name)[n]) {
    constexpr auto length = qsizetype(n - 1);
    if (i + length > size) return false;
    for (qsizetype k = 0; k < length; ++k) {
        // Setting the bit 0x20 turns A to Z into a to z, so name has to be given in lower case.
        if ((data[i + k] | 0x20) != name[k]) return false;
    }
    return true;
}

template <size_t n>
bool ahead(const char* data, qsizetype i, qsizetype size, const char (&word)[n]) {
    constexpr auto length = qsizetype(n - 1);
    return i + length <= size && std::memcmp(data + i, word, size_t(length)) == 0;
}

// Whether the bytes at i are name, in any case, followed by a byte that ends a tag name.
template <size_t n>
bool ahead_name(const char* data, qsizetype i, qsizetype size, const char (&name)[n]) {
    constexpr auto length = qsizetype(n - 1);
    if (i + length > size) return false;
    for (qsizetype k = 0; k < length; ++k) {
        if ((data[i + k] | 0x20) != name[k]) return false;
    }
    // The end of the data ends a name too. For "scripts" the test against "script" fails here, as
    // the last s is a name byte.
    return i + length == size || !is_name_byte(static_cast<unsigned char>(data[i + length]));
}

}  // namespace

QColor html_colouring::colour(style s) {
    // Chosen to read well on the light-yellow paper.
    switch (s) {
        case style::tag:
            return QColor(0, 0, 160);
        case style::tag_end:
            return QColor(0, 0, 128);  // the lexer's own colour for "/>"
        case style::attribute:
            return QColor(160, 0, 0);
        case style::value:
            return QColor(0, 112, 0);
        case style::comment:
            return QColor(112, 112, 112);
        case style::entity:
            return QColor(144, 0, 144);
        case style::declaration:
            return QColor(128, 64, 0);
        case style::script_start:
            return QColor(127, 127, 0);
        case style::script_comment:
            return QColor(0, 127, 0);
        case style::script_doc_comment:
            return QColor(63, 112, 63);
        case style::script_number:
            return QColor(0, 127, 127);
        case style::script_keyword:
            return QColor(0, 0, 127);
        case style::script_string:
            return QColor(127, 0, 127);
        case style::text:
            break;
    }
    return Qt::black;
}

namespace {

// The byte's colour and the state after it; inlined into the scan that only wants the state.
[[gnu::always_inline]] inline html_colouring::style step_byte(html_colouring::state& s,
                                                              const char* data, qsizetype i,
                                                              qsizetype size) {
    using style = html_colouring::style;
    // The loop below turns until a case returns a style. A case that finds the byte is not its own
    // sets another mode and goes round again or falls through, so a byte may pass several modes
    // but gets one style.
    const auto c = static_cast<unsigned char>(data[i]);
    // Looks one byte back to keep s.previous for opens_regex. In "a = /x/" the slash finds "=" and
    // starts a regular expression; in "a / x" it finds the a and divides. After a block comment
    // s.quote is 1 and the comment's last slash is left out, so the byte before the comment still
    // counts.
    if (in_script(s.mode) && !in_script_comment(s.mode) && s.mode != script_string &&
        s.mode != script_string_escape && i > 0) {
        // The byte before a "/" tells a division from a regular expression: the last one
        // that was neither a blank nor in a comment (of a string, its closing quote).
        if (s.mode == script_text && s.quote == 1) {
            s.quote = 0;
        } else if (!is_script_space(static_cast<unsigned char>(data[i - 1]))) {
            s.previous = static_cast<unsigned char>(data[i - 1]);
        }
    }
    // Lasts for this call alone, so it speaks of the byte directly behind a word and not of one
    // after a blank.
    bool after_word = false;  // the byte ends a script word
    for (;;) {
        switch (s.mode) {
            case entity:
                if (c == ';') {
                    s.mode = text;
                    return style::entity;
                }
                if (is_entity_byte(c)) return style::entity;
                s.mode = text;
                [[fallthrough]];
            case text:
                if (c == '<') {
                    // The longer openings are tried first, as the test for "<!" further down would
                    // take comments and CDATA sections too.
                    if (ahead(data, i, size, "<!--")) {
                        s.mode = comment;
                        s.quote = 0;  // counts the dashes of "<!--" still to pass
                        return style::comment;
                    }
                    if (ahead(data, i, size, "<![CDATA[")) {
                        s.mode = cdata;
                        s.quote = 0;  // counts the bytes of "<![CDATA[" passed
                        return style::comment;
                    }
                    if (i + 1 < size && data[i + 1] == '!') {
                        s.mode = declaration;
                        return style::declaration;
                    }
                    s.mode = tag_start;
                    s.raw = 0;
                    // Settled here, where the whole name can be seen ahead, and kept in s.raw
                    // until the tag's ">". An end tag has a slash in this place and gets 0.
                    if (i + 1 < size && (data[i + 1] | 0x20) == 's') {
                        s.raw = ahead_name(data, i + 1, size, "script") ? opens_script : 0;
                    }
                    return style::tag;
                }
                if (c == '&') {
                    // The search for the name's end goes no farther than look_ahead. A name that
                    // fills this window, or runs to the end of the data, passes as an entity.
                    const qsizetype window = std::min(size, i + html_colouring::look_ahead);
                    qsizetype k = i + 1;
                    while (k < window && is_entity_byte(static_cast<unsigned char>(data[k]))) ++k;
                    if (k < window && data[k] != ';') {
                        // An ampersand that starts no entity is marked in the tag colour,
                        // with the byte that ends its name; a "<" there still starts a tag,
                        // and a byte beyond ASCII stays text.
                        const auto end = static_cast<unsigned char>(data[k]);
                        const bool with_end = end < 0x80 && end != '<';
                        // The bytes after the ampersand still to be marked. In "A&B c" they are
                        // the B and the blank, so 2; in "&<" there are none and the mode goes
                        // straight back to text. The count fits a byte as long as look_ahead is at
                        // most 256.
                        s.quote = uint8_t(k - i - 1 + (with_end ? 1 : 0));
                        s.mode = s.quote > 0 ? bad_entity : text;
                        return style::tag;
                    }
                    s.mode = entity;
                    return style::entity;
                }
                return style::text;
            case tag_start:
            case end_tag_start:
                // The slash is accepted once, at tag_start; a second one, as in "<//", is no
                // letter and makes a loose tag.
                if (s.mode == tag_start && (c == '/' || c == '?')) {  // "</b>", "<?xml"
                    s.mode = end_tag_start;
                    return style::tag;
                }
                if (!((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
                    // "< b", "<= 6": no tag name follows, and all up to the ">" is shown as a
                    // tag.
                    s.mode = loose_tag;
                    continue;
                }
                s.mode = tag_name;
                [[fallthrough]];
            case tag_name:
                if (is_name_byte(c)) return style::tag;
                s.mode = in_tag;
                [[fallthrough]];
            case in_tag:
                if (c == '/' && i + 1 < size && data[i + 1] == '>') return style::tag_end;
                // The slash looks ahead and the ">" looks back, so both bytes get the same style.
                // A script tag closed this way goes on as text, not as script.
                if (c == '>' && i > 0 && data[i - 1] == '/') {
                    s.mode = text;
                    s.raw = 0;
                    return style::tag_end;
                }
                if (c == '>') {
                    // s.raw was set at the "<" and has lasted through the attributes, so the ">"
                    // knows whether a script follows.
                    s.mode = s.raw ? script_start : text;
                    return style::tag;
                }
                if (c == '=') {
                    s.mode = after_equals;
                    return style::tag;
                }
                if (is_name_byte(c)) {
                    s.mode = attribute;
                    return style::attribute;
                }
                return style::tag;
            case attribute:
                if (is_name_byte(c)) return style::attribute;
                s.mode = in_tag;
                continue;  // the byte ends the name and is read again as one in the tag
            case after_equals:
                if (is_blank(c)) return style::tag;
                if (c == '"' || c == '\'') {
                    s.mode = quoted;
                    s.quote = c;
                    return style::value;
                }
                if (c == '>') {
                    s.mode = s.raw ? script_start : text;
                    return style::tag;
                }
                s.mode = value;
                return style::value;
            case value:
                // A slash has no meaning of its own here: in "href=a/>" it belongs to the value,
                // and the ">" ends the tag with the plain tag style.
                if (c == '>') {
                    s.mode = s.raw ? script_start : text;
                    return style::tag;
                }
                if (is_blank(c)) {
                    s.mode = in_tag;
                    return style::tag;
                }
                return style::value;
            case quoted:
                if (c == s.quote) s.mode = in_tag;
                return style::value;
            case comment:
                // "<!--" opens; the comment ends after the first "-->" that follows it.
                if (s.quote < 3) {
                    ++s.quote;
                    return style::comment;
                }
                // s.quote is 3 once the opening is passed, plus one for each dash in a row, up to
                // 5. At the ">" of "<!-->" it is 3 and of "<!--->" 4, so the comment runs on:
                // those dashes belong to the opening. In "<!---->" it is 5 and the comment ends.
                if (c == '>' && i >= 2 && data[i - 1] == '-' && data[i - 2] == '-' &&
                    s.quote >= 5) {
                    s.mode = text;
                    return style::comment;
                }
                if (c == '-') {
                    s.quote = uint8_t(std::min(s.quote + 1, 5));
                } else {
                    s.quote = 3;
                }
                return style::comment;
            case declaration:
                if (c == '>') s.mode = text;
                return style::declaration;
            case loose_tag:
                if (c == '<') {  // starts a tag of its own
                    s.mode = text;
                    continue;
                }
                if (c == '>') s.mode = text;
                return style::tag;
            case bad_entity:
                // The count is at least 1 on entry, as text chooses this mode for counts above 0
                // alone; a 0 would wrap round to 255.
                if (--s.quote == 0) s.mode = text;
                return style::tag;
            case cdata:
                // Passes the 8 bytes behind the "<" of the opening. After them the look two bytes
                // back for "]]" has bytes to look at.
                if (s.quote < 8) {
                    ++s.quote;
                    return style::comment;
                }
                if (c == '>' && data[i - 1] == ']' && data[i - 2] == ']') s.mode = text;
                return style::comment;
            case script_word:
            case script_keyword:
            case script_number:
            case script_regex_flags:
                // The kind of a word was settled at its first byte, and the bytes after it take
                // that style without another look at the table. Flags are lower-case letters
                // alone.
                if (s.mode == script_regex_flags ? c >= 'a' && c <= 'z' : is_script_word_byte(c))
                    return s.mode == script_keyword  ? style::script_keyword
                           : s.mode == script_number ? style::script_number
                                                     : style::text;
                after_word = s.mode != script_regex_flags;
                s.mode = script_text;
                continue;
            case script_string_end:
                // Passes the whole line end, both bytes of a CR LF, before the next line is read
                // as script.
                if (is_line_end(c)) return style::text;
                s.mode = script_text;
                continue;
            case script_start:
            case script_text: {
                const unsigned char next =
                    i + 1 < size ? static_cast<unsigned char>(data[i + 1]) : 0;
                // A byte that begins no token and is no operator, space or tab, such as a line
                // end, leaves the mode at script_start. So the style for the script's start lasts
                // until something else is met.
                const bool start = s.mode == script_start;
                if (c == '<' && next == '/') {  // "</" ends the script, whatever tag follows
                    // The rest of the state is cleared with the mode, so nothing of the script
                    // reaches the end tag. The slash is the next byte and turns tag_start into
                    // end_tag_start.
                    s = {tag_start, 0, 0, 0};
                    return style::tag;
                }
                if (is_script_word_start(c)) {
                    s.mode = script_word_mode(data, i, size);
                    return s.mode == script_keyword  ? style::script_keyword
                           : s.mode == script_number ? style::script_number
                                                     : style::text;
                }
                if (c == '/' && next == '*') {
                    s.mode =
                        i + 2 < size && data[i + 2] == '*' ? script_doc_comment : script_comment;
                    s.quote = 2;
                    return s.mode == script_doc_comment ? style::script_doc_comment
                                                        : style::script_comment;
                }
                if (c == '/' && next == '/') {
                    s.mode = script_line_comment;
                    return style::script_comment;
                }
                // Both kinds of comment have been ruled out above; the slash now either divides or
                // starts a regular expression.
                if (c == '/' && !after_word && opens_regex(s.previous)) {
                    s.mode = script_regex;
                    return style::text;
                }
                if (c == '"' || c == '\'') {
                    s.mode = script_string;
                    s.quote = c;
                    return style::script_string;
                }
                // Directly behind a word, as in "a<!--b", the "<" is an operator; "-->" starts a
                // line comment there as well.
                if ((!after_word && ahead(data, i, size, "<!--")) || ahead(data, i, size, "-->")) {
                    s.mode = script_line_comment;
                    return style::script_comment;
                }
                if (script_operator_bytes[c] || c == ' ' || c == '\t') {
                    s.mode = script_text;
                    return style::text;
                }
                return start ? style::script_start : style::text;
            }
            case script_string:
                // A pair of backslashes is passed as one escape, so the second does not hide a
                // closing quote after it. A backslash before other bytes is an ordinary byte of
                // the string.
                if (c == '\\' && i + 1 < size &&
                    (data[i + 1] == '"' || data[i + 1] == '\'' || data[i + 1] == '\\')) {
                    s.mode = script_string_escape;
                } else if (c == s.quote) {
                    s.mode = script_text;
                    s.quote = 0;
                } else if (is_line_end(c)) {
                    s.mode = script_string_end;
                    return style::text;
                }
                return style::script_string;
            case script_string_escape:
                s.mode = script_string;
                return style::script_string;
            case script_comment:
            case script_doc_comment: {
                const style shown =
                    s.mode == script_comment ? style::script_comment : style::script_doc_comment;
                // The "*" of "/*" ends nothing: "/*/" runs on.
                if (s.quote > 0) {
                    --s.quote;
                    return shown;
                }
                if (c == '/' && data[i - 1] == '*') {
                    s.mode = script_text;
                    s.quote = 1;  // the "/" is not the byte before a regular expression
                }
                return shown;
            }
            case script_line_comment:
                // Inside a line comment the name has to be script for the script to end, whereas
                // script_text takes any "</".
                if (c == '<' && i + 1 < size && data[i + 1] == '/' &&
                    ahead_any_case(data, i + 2, size, "script")) {
                    s = {tag_start, 0, 0, 0};
                    return style::tag;
                }
                if (is_line_end(c)) {
                    s.mode = script_text;
                    return style::text;
                }
                return style::script_comment;
            case script_regex:
                // A regular expression left open ends with its line, so a slash mistaken for the
                // start of one affects no more than the rest of that line.
                if (is_line_end(c)) {
                    s.mode = script_text;
                } else if (c == '/') {
                    s.mode = script_regex_flags;
                } else if (c == '\\' && i + 1 < size &&
                           (data[i + 1] == '\\' || data[i + 1] == '/')) {
                    s.mode = script_regex_escape;
                }
                return style::text;
            case script_regex_escape:
                s.mode = script_regex;
                return style::text;
            default:
                s.mode = text;
                return style::text;
        }
    }
}

}  // namespace

html_colouring::style html_colouring::step(state& s, const char* data, qsizetype i,
                                           qsizetype size) {
    return step_byte(s, data, i, size);
}

// Has to stop at each byte for which step_byte would change the state, except where the case makes
// that change itself. Stopping too early costs time alone, as run steps the byte then. Needs i <
// end, since the comment case looks at data[i] at once.
qsizetype html_colouring::skip(state& s, const char* data, qsizetype i, qsizetype end) {
    // Runs of bytes that leave the state as it is, passed without stepping through them.
    const auto to_byte = [&](char c) {
        const void* found = std::memchr(data + i, c, size_t(end - i));
        return found ? qsizetype(static_cast<const char*>(found) - data) : end;
    };
    switch (s.mode) {
        case text:
            while (i < end && data[i] != '<' && data[i] != '&') ++i;
            return i;
        case quoted:
            return to_byte(char(s.quote));
        case declaration:
        case loose_tag:
            while (i < end && data[i] != '>' && data[i] != '<') ++i;
            return i;
        case cdata:
            // While the opening is being counted each byte changes s.quote and has to be stepped;
            // the same goes for the script comments below.
            if (s.quote < 8) return i;
            return to_byte('>');
        case script_comment:
        case script_doc_comment:
            if (s.quote > 0) return i;
            return to_byte('/');
        case script_line_comment:
            while (i < end && data[i] != '<' && !is_line_end(static_cast<unsigned char>(data[i])))
                ++i;
            return i;
        case script_string:
            while (i < end && data[i] != char(s.quote) && data[i] != '\\' &&
                   !is_line_end(static_cast<unsigned char>(data[i])))
                ++i;
            return i;
        case comment:
            // Up to the next dash; a ">" there ends nothing, as no dashes come before it.
            if (s.quote < 3 || data[i] == '-' || data[i] == '>') return i;
            // The change step_byte makes at a byte that is no dash: dashes before it no longer
            // count towards the end. After "-a" the count is 3 again, not 4.
            s.quote = 3;
            return to_byte('-');
        case tag_name:
        case attribute:
            while (i < end && is_name_byte(static_cast<unsigned char>(data[i]))) ++i;
            return i;
        case in_tag:
        case after_equals:
            while (i < end && is_blank(static_cast<unsigned char>(data[i]))) ++i;
            return i;
        case value:
            while (i < end && data[i] != '>' && !is_blank(static_cast<unsigned char>(data[i]))) ++i;
            return i;
        // Among these are the script modes outside strings and comments: their bytes have to be
        // stepped to keep s.previous up to date.
        default:
            return i;
    }
}

void html_colouring::run(state& s, qsizetype from, qsizetype to, qsizetype length) {
    constexpr qsizetype block = 64 * 1024;
    for (qsizetype at = from; at < to; at += block) {
        const qsizetype count = std::min(block, to - at);
        // Two bytes before (for "-->") and a few after each block, read with it.
        const qsizetype before = std::min<qsizetype>(at, 2);
        // Cut short at the page's end alone. Elsewhere the last byte of a block sees as far ahead
        // as one in its middle, so the result does not depend on where the blocks are cut.
        const qsizetype after = std::min(look_ahead, length - at - count);
        const char* data = read_(at - before, before + count + after);
        const qsizetype size = before + count + after;
        const qsizetype end = before + count;
        // Indexes count from the start of data, which lies up to two bytes before the block; those
        // bytes are there to be looked back at and are not stepped again.
        for (qsizetype i = before; i < end;) {
            i = skip(s, data, i, end);
            // skip may have come to the block's end, and the byte there belongs to the next block.
            if (i < end) step_byte(s, data, i++, size);
        }
    }
}

size_t html_colouring::known_before(qsizetype position) const {
    // A checkpoint at the first doubt itself still counts as right; the ones behind it do not.
    // With checkpoints at 0, 100 and 200 and a doubt at 150, position 250 gets the one at 100.
    const qsizetype limit = std::min(position, first_doubt());
    const auto after =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), limit,
                         [](qsizetype p, const checkpoint& c) { return p < c.position; });
    return size_t(after - checkpoints_.begin()) - 1;  // the first one, at 0, is always right
}

html_colouring::state html_colouring::state_at(qsizetype position, qsizetype length) {
    size_t index = known_before(position);
    state s = checkpoints_[index].before;
    qsizetype at = checkpoints_[index].position;
    while (at < position) {
        const qsizetype next =
            index + 1 < checkpoints_.size() ? checkpoints_[index + 1].position : nothing_doubtful;
        // The nearest of three places: the goal, the next checkpoint, whose state is to be
        // compared, and the distance at which a new checkpoint is due.
        const qsizetype stop = std::min({position, next, at + checkpoint_bytes});
        run(s, at, stop, length);
        at = stop;
        if (at == next) {
            ++index;
            if (next <= first_doubt()) continue;
            if (checkpoints_[index].before == s) {
                // The changes before it no longer show: the kept states after it are right
                // again, up to the next change.
                doubt_from(next, true);
                // The walk may go on from a checkpoint much farther along, without reading the
                // bytes between.
                index = known_before(position);
                s = checkpoints_[index].before;
                at = checkpoints_[index].position;
                continue;
            }
            // The edit still shows here, so the fresh state replaces the old one. The doubt moves
            // up to this checkpoint, and the comparison is made again at the next.
            checkpoints_[index].before = s;
            doubt_from(next, false);
        } else if (at < position) {
            // at lies between two neighbours, so the list stays sorted, and index moves to the new
            // entry to make index + 1 the next one again. A doubt behind at moves up to it, as the
            // bytes before have just been read afresh.
            checkpoints_.insert(checkpoints_.begin() + qsizetype(++index), checkpoint{at, s});
            if (first_doubt() < at) doubt_from(at, false);
        }
    }
    return s;
}

void html_colouring::doubt_from(qsizetype position, bool cleared) {
    // Removes the doubts in front of position. One exactly at position stays even when cleared is
    // true, because it speaks of the checkpoints behind it.
    doubts_.erase(doubts_.begin(), std::lower_bound(doubts_.begin(), doubts_.end(), position));
    if (!cleared && (doubts_.empty() || doubts_.front() != position)) {
        doubts_.insert(doubts_.begin(), position);
    }
}

void html_colouring::changed(qsizetype position, qsizetype removed, qsizetype inserted) {
    // A checkpoint's state holds every byte before it, and a byte's colour looks a few bytes
    // ahead and two behind: the ones near the change go, the ones after it move with the
    // bytes and are doubtful until a look past them finds them right.
    const qsizetype sure_until = std::max<qsizetype>(0, position - look_ahead);
    // Counted in positions from before the edit, which the checkpoints and doubts still have when
    // they are compared with it.
    const qsizetype gone_until = position + removed + look_ahead;
    const auto by_position = [](qsizetype p, const checkpoint& c) { return p < c.position; };
    const auto first =
        std::upper_bound(checkpoints_.begin(), checkpoints_.end(), sure_until, by_position);
    const auto last = std::upper_bound(first, checkpoints_.end(), gone_until, by_position);
    const auto kept = checkpoints_.erase(first, last);
    // With 2 bytes removed and 5 inserted, the checkpoints behind move on by 3. Their states are
    // left as they were, possibly wrong now, which is what the doubt records.
    for (auto it = kept; it != checkpoints_.end(); ++it) it->position += inserted - removed;
    // The doubts move with the bytes too; one in the changed bytes is the change's own.
    for (qsizetype& doubt : doubts_) {
        if (doubt > gone_until) {
            doubt += inserted - removed;
        } else if (doubt > sure_until) {
            doubt = sure_until;
        }
    }
    // This edit's own doubt, put in its place by position: doubt_from searches the list as a
    // sorted one.
    doubts_.insert(std::upper_bound(doubts_.begin(), doubts_.end(), sure_until), sure_until);
    // A doubt with no checkpoint between it and the one before says nothing more.
    std::vector<qsizetype> needed;
    for (const qsizetype doubt : doubts_) {
        if (!needed.empty()) {
            const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(),
                                                needed.back(), by_position);
            // A walk from the earlier doubt meets its first checkpoint behind both, so one
            // comparison settles the two. With doubts at 100 and 150 and checkpoints at 0 and 200
            // the second doubt goes; a checkpoint at 120 would keep it.
            if (after == checkpoints_.end() || after->position > doubt) continue;
        }
        needed.push_back(doubt);
    }
    doubts_ = std::move(needed);
    // Bounds the list, which each edit goes through from end to end. The one doubt left then has
    // no checkpoint behind it, and state_at lays new ones as it reads.
    if (doubts_.size() > 256) {
        // Changes all over the page and no look: the kept states after the first go.
        checkpoints_.erase(std::upper_bound(checkpoints_.begin(), checkpoints_.end(),
                                            doubts_.front(), by_position),
                           checkpoints_.end());
        doubts_.resize(1);
    }
}

void html_colouring::clear() {
    checkpoints_.assign(1, checkpoint{0, state{}});
    doubts_.clear();
}

void html_colouring::colour_range(qsizetype from, qsizetype to, qsizetype length, uint8_t* styles,
                                  const state* start) {
    // A caller that already has the state at from saves the walk by passing it. It is copied, so
    // the caller's own stays as it was; it has to be the state before the byte at from.
    state s = start ? *start : state_at(from, length);
    constexpr qsizetype block = 64 * 1024;
    for (qsizetype at = from; at < to; at += block) {
        const qsizetype count = std::min(block, to - at);
        const qsizetype before = std::min<qsizetype>(at, 2);
        const qsizetype after = std::min(look_ahead, length - at - count);
        const char* data = read_(at - before, before + count + after);
        const qsizetype size = before + count + after;
        for (qsizetype i = 0; i < count; ++i) {
            // Each byte needs its style here, so none is skipped. The byte at from goes to
            // styles[0], and the array has to hold to - from entries.
            styles[at - from + i] = uint8_t(step_byte(s, data, before + i, size));
        }
    }
}

std::vector<html_colouring::checkpoint> html_colouring::find_checkpoints(
    qsizetype length, const std::function<bool()>& stop) {
    clear();
    constexpr qsizetype slice = 1024 * 1024;
    // stop is asked between slices of 1 MB. Each slice goes on from the last checkpoint and
    // rereads at most checkpoint_bytes. When stopped, the list returned covers the page up to
    // there and can still be used.
    for (qsizetype at = 0; at < length && !stop();) {
        at = std::min(length, at + slice);
        state_at(at, length);
    }
    return checkpoints_;
}

void html_colouring::adopt(std::vector<checkpoint> checkpoints) {
    // Without an entry at 0 known_before would have nothing to fall back on, so such a list is
    // turned down and the old one stays. The others are taken as right without a look, so they
    // have to belong to the page as it now is.
    if (checkpoints.empty() || checkpoints.front().position != 0) return;
    checkpoints_ = std::move(checkpoints);
    doubts_.clear();
}

qsizetype html_colouring::known_until() const {
    // The last checkpoint not behind a doubt: a state at or before this position can be had
    // without settling any doubt.
    return checkpoints_[known_before(nothing_doubtful - 1)].position;
}
