// The reader against the html5lib tests (tests/html/html5lib, MIT, with their LICENSE): every
// tree-construction case's #document rebuilt from the reader's events, scripting off and on as
// the case asks, fragments in their context; every tokenizer case's tokens and errors. Each
// file prints its pass count. A case that fails and is not listed, with its reason, in
// html5lib/known_failures.txt fails the test; a listed case that passes is reported so that
// the list can shrink.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <map>
#include <set>

#include "html/html5lib_tree.h"
#include "html/reader/html_reader.h"

namespace {

// One case of a .dat file, filled by read_dat and run by read_tree.
struct tree_case {
    // Joins a case to its line in known_failures.txt, so adding or removing a case earlier in the
    // file shifts the entries behind it.
    int number = 0;  // from 1, in the file
    QByteArray data;
    // How many errors are listed, not which ones; lines under #errors and #new-errors add to the
    // same count.
    int errors = 0;
    QByteArray fragment;  // context element, or empty
    int scripting = -1;   // -1: both, 0: off, 1: on
    QByteArray document;
};

// Reads the file line by line, with section telling where the next plain line belongs. Heading
// lines change the section or set a flag and are not stored themselves.
std::vector<tree_case> read_dat(const QByteArray& file) {
    std::vector<tree_case> cases;
    const QList<QByteArray> lines = file.split('\n');
    enum { none, data, errors, fragment, document } section = none;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // A new case starts only at the top of the file or after an empty line, so a "#data" line
        // directly below other text stays part of that text.
        if (line == "#data" && (i == 0 || lines[i - 1].isEmpty())) {
            // The empty line between two cases was added to the previous document as a newline. It
            // is taken off here, once the next case shows that the document is over.
            if (!cases.empty())
                while (cases.back().document.endsWith('\n')) cases.back().document.chop(1);
            cases.push_back({});
            cases.back().number = int(cases.size());
            section = data;
            continue;
        }
        // Lines in front of the first #data have no case to go to.
        if (cases.empty()) continue;
        tree_case& c = cases.back();
        // The headings below all start with "#", so a line of the expected tree without one goes
        // straight to the switch.
        if (section != document || line.startsWith('#')) {
            if (line == "#errors" || line == "#new-errors") {
                section = errors;
                continue;
            }
            if (line == "#document-fragment") {
                section = fragment;
                continue;
            }
            // Sets the flag but leaves the section as it is; the heading that follows changes it.
            if (line == "#script-off" || line == "#script-on") {
                c.scripting = line == "#script-on" ? 1 : 0;
                continue;
            }
            if (line == "#document") {
                // Each line was stored with a newline, one more than the input has. Just one is
                // removed: the lines "<p>" and "" give "<p>\n\n" and end as "<p>\n", which keeps a
                // newline that belongs to the test.
                if (c.data.endsWith('\n')) c.data.chop(1);
                section = document;
                continue;
            }
        }
        switch (section) {
            case data:
                c.data += line + '\n';
                break;
            case errors:
                if (!line.isEmpty()) ++c.errors;
                break;
            case fragment:
                if (!line.isEmpty()) c.fragment = line;
                break;
            case document:
                c.document += line + '\n';
                break;
            default:
                break;
        }
    }
    // No #data follows the last case, so its document is trimmed here.
    if (!cases.empty()) {
        QByteArray& last = cases.back().document;
        while (last.endsWith('\n')) last.chop(1);
    }
    return cases;
}

struct tree_result {
    std::string document;
    int errors = 0;
};

// Reads one case with scripting on or off. The reader gets a view of c.data, not a copy, so the
// case must live until read() returns.
tree_result read_tree(const tree_case& c, bool scripting) {
    html5lib::tree_sink sink;
    html::reader_options options;
    options.scripting = scripting;
    const std::string_view page(c.data.constData(), std::size_t(c.data.size()));
    html::html_reader reader(page, sink, options);
    if (!c.fragment.isEmpty()) {
        // A context such as "svg path" names its namespace first: the four characters "svg " are
        // cut off and "path" is looked up as SVG. A name without a prefix is an HTML element.
        html::name_space space = html::name_space::html;
        QByteArray name = c.fragment;
        if (name.startsWith("svg ")) {
            space = html::name_space::svg;
            name = name.mid(4);
        } else if (name.startsWith("math ")) {
            space = html::name_space::mathml;
            name = name.mid(5);
        }
        // The context has to be set before read(), as it decides how the first token is treated.
        reader.set_fragment_context(name.toStdString(), space);
    }
    reader.read();
    // The sink holds the tree and the error count after read(); the flag tells dump that the case
    // is a fragment.
    return {sink.dump(!c.fragment.isEmpty()), sink.errors};
}

// known_failures.txt: "file number reason" per line.
std::map<QString, std::map<int, QString>> known_failures() {
    std::map<QString, std::map<int, QString>> known;
    QFile file(QStringLiteral(HTML5LIB_TESTS "/known_failures.txt"));
    // Without the list nothing is excused, and each failing case fails its file.
    if (!file.open(QIODevice::ReadOnly)) return known;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> parts = line.split(' ');
        // An entry needs a file, a number and a reason; a line with fewer parts is skipped and
        // excuses nothing.
        if (parts.size() < 3) continue;
        // The reason is the rest of the line after both fields and their two spaces. For
        // "tests1.dat 12 some reason" it starts at 10 + 2 + 2 = 14.
        known[QString::fromUtf8(parts[0])][parts[1].toInt()] =
            QString::fromUtf8(line.mid(parts[0].size() + parts[1].size() + 2));
    }
    return known;
}

// Generalised UTF-8: a lone surrogate of a test's input keeps its three bytes, as the same
// code point in the expected output does.
QByteArray wtf8(const QString& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A high surrogate followed by a low one becomes one code point, and ++i steps over the
        // second half. A surrogate without its partner goes on as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Lone surrogates are encoded here too: U+D800 becomes ED A0 80, which a strict UTF-8
            // encoder would refuse.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Joined pairs end here: D83D DE00 is U+1F600 and becomes F0 9F 98 80.
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

QString unescape(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The escape takes six characters, from i to i + 5, so the last of them must lie inside
        // the text. The loop's own step adds the sixth after i += 5.
        if (text[i] == u'\\' && i + 5 < text.size() + 0 && text[i + 1] == u'u') {
            out += QChar(char16_t(text.mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 5;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Writes the tokenizer's tokens as the JSON arrays of the test files, so that both sides can be
// compared as values. Character data is gathered in text and goes out as one token when a token of
// another kind arrives.
class token_collector : public html::token_consumer {
  public:
    void token(html::html_token& t) override {
        using html::token_kind;
        QJsonArray out;
        switch (t.kind) {
            case token_kind::characters:
                // The bytes are copied and decoded later in flush(), so text that arrives in
                // several pieces still gives one Character token.
                text += QByteArray(t.text.data(), qsizetype(t.text.size()));
                return;
            case token_kind::eof:
                flush();
                return;
            case token_kind::start_tag: {
                // The waiting text comes before this tag in the page, so it must go out first or
                // the order of the tokens would be wrong.
                flush();
                // A JSON object compares by key, so the order in which the attributes were written
                // plays no part.
                QJsonObject attributes;
                for (std::size_t i = 0; i < t.attribute_count; ++i)
                    attributes.insert(string(t.attributes[i].name), string(t.attributes[i].value));
                out = {QStringLiteral("StartTag"), string(t.name), attributes};
                // The fourth element is present only on a self-closing tag; adding false otherwise
                // would make the arrays differ.
                if (t.self_closing) out.append(true);
                break;
            }
            case token_kind::end_tag:
                flush();
                out = {QStringLiteral("EndTag"), string(t.name)};
                break;
            case token_kind::comment:
                flush();
                out = {QStringLiteral("Comment"), string(t.text)};
                break;
            case token_kind::doctype:
                flush();
                // A missing name or identifier becomes null. For the identifiers the has_ flags
                // decide, so an empty public identifier stays "" and differs from none. The last
                // element is true for a correct doctype, the opposite of force_quirks.
                out = {QStringLiteral("DOCTYPE"),
                       t.name.empty() ? QJsonValue() : QJsonValue(string(t.name)),
                       t.has_public ? QJsonValue(string(t.public_id)) : QJsonValue(),
                       t.has_system ? QJsonValue(string(t.system_id)) : QJsonValue(),
                       !t.force_quirks};
                break;
        }
        tokens.append(out);
    }
    // Keeps the error's name and drops its position, as the comparison in tokenizer() uses names
    // alone.
    void tokenizer_error(html::tokenizer_error e, std::int64_t) override {
        errors.push_back(
            QString::fromUtf8(html::error_name(e).data(), qsizetype(html::error_name(e).size())));
    }
    void flush() {
        // Prevents empty Character tokens and makes a second call harmless, such as the one after
        // run() when the eof token has already flushed.
        if (text.isEmpty()) return;
        tokens.append(QJsonArray{QStringLiteral("Character"), string(text)});
        text.clear();
    }
    // Decodes generalised UTF-8 by hand: a lone surrogate stays one, a leading U+FEFF stays.
    static QString string(std::string_view s) {
        QString out;
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The lead byte gives the length, and the shift below keeps its payload bits: 0x1F for
            // two bytes, 0x0F for three, 0x07 for four. ED A0 80 gives 0xD, then 0x360, then
            // 0xD800, the lone surrogate that wtf8() wrote.
            const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
            // The second condition stops at the end of the text when a sequence is cut short.
            for (int k = 1; k < length && i + std::size_t(k) < s.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
            if (c >= 0x10000)
                out += QString::fromUcs4(&c, 1);
            else
                out += QChar(char16_t(c));
            i += std::size_t(length);
        }
        return out;
    }
    static QString string(const QByteArray& s) {
        return string(std::string_view(s.constData(), std::size_t(s.size())));
    }

    QJsonArray tokens;
    QByteArray text;
    std::vector<QString> errors;
};

// "Data state" has no line of its own and takes the last return, as does a name that is not listed
// here.
html::tokenizer_state state_named(const QString& name) {
    using s = html::tokenizer_state;
    if (name == u"PLAINTEXT state") return s::plaintext;
    if (name == u"RCDATA state") return s::rcdata;
    if (name == u"RAWTEXT state") return s::rawtext;
    if (name == u"Script data state") return s::script_data;
    if (name == u"CDATA section state") return s::cdata_section;
    return s::data;
}

// Output tokens as the tests write them: adjacent Character tokens as one.
QJsonArray joined(const QJsonArray& tokens, bool double_escaped) {
    // Used on the expected and on the collected tokens, so that both have the same form before
    // they are compared.
    QJsonArray out;
    for (const QJsonValue& v : tokens) {
        QJsonArray t = v.toArray();
        if (double_escaped) {
            // Starts at 1 because element 0 is the kind of token. Nulls and booleans are not
            // strings and stay as they are.
            for (qsizetype i = 1; i < t.size(); ++i)
                if (t[i].isString()) t[i] = unescape(t[i].toString());
            // The attributes of a start tag are an object, which the loop above passes over; names
            // and values are both unescaped into a new one.
            if (t.size() > 2 && t[2].isObject()) {
                QJsonObject attributes;
                const QJsonObject o = t[2].toObject();
                for (auto a = o.begin(); a != o.end(); ++a)
                    attributes.insert(unescape(a.key()), unescape(a.value().toString()));
                t[2] = attributes;
            }
        }
        // ["Character","a"] followed by ["Character","b"] becomes ["Character","ab"].
        if (t[0] == QStringLiteral("Character") && !out.isEmpty() &&
            out.last().toArray()[0] == QStringLiteral("Character")) {
            // last is a copy, so the joined token has to be written back into out.
            QJsonArray last = out.last().toArray();
            last[1] = last[1].toString() + t[1].toString();
            out[out.size() - 1] = last;
        } else {
            out.append(t);
        }
    }
    return out;
}

}  // namespace

// Both tests have one row per data file and share a pattern: run the cases, sort the surprises
// into broken and mended, print the counts, and fail at the end with all broken cases together.
class test_html5lib : public QObject {
    Q_OBJECT

  private slots:
    void tree_construction_data() {
        QTest::addColumn<QString>("file");
        const QDir dir(QStringLiteral(HTML5LIB_TESTS "/tree-construction"));
        for (const QString& name :
             dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
            QTest::newRow(name.toUtf8().constData()) << name;
    }

    void tree_construction() {
        QFETCH(QString, file);
        QFile in(QStringLiteral(HTML5LIB_TESTS "/tree-construction/") + file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const std::vector<tree_case> cases = read_dat(in.readAll());
        // A file from which no case could be read must not count as passed.
        QVERIFY(!cases.empty());
        // A file that is not in the list gets an empty map here, so none of its cases is excused.
        const std::map<int, QString> known = known_failures()[file];
        int passed = 0, errors_matched = 0;
        QStringList broken, mended;
        for (const tree_case& c : cases) {
            bool ok = true;
            bool errors_ok = true;
            std::string got;
            // A case without a scripting flag runs both ways and has to give the same expected
            // tree each time; one with a flag runs once.
            for (int scripting = 0; scripting < 2; ++scripting) {
                if (c.scripting >= 0 && c.scripting != scripting) continue;
                const tree_result r = read_tree(c, scripting == 1);
                if (r.document != c.document.toStdString()) {
                    ok = false;
                    // If both runs fail, the report shows the tree of the later one, with
                    // scripting on.
                    got = r.document;
                }
                // A different error count does not fail the case; it just lowers the second number
                // printed.
                if (r.errors != c.errors) errors_ok = false;
            }
            if (ok) ++passed;
            if (ok && errors_ok) ++errors_matched;
            const bool listed = known.count(c.number) > 0;
            if (!ok && !listed)
                broken << QStringLiteral("case %1:\n%2\n-- expected:\n%3\n-- got:\n%4")
                              .arg(c.number)
                              .arg(QString::fromUtf8(c.data), QString::fromUtf8(c.document),
                                   QString::fromStdString(got));
            if (ok && listed) mended << QString::number(c.number);
        }
        // Printed before QFAIL, which leaves the function, so the counts appear for a failing file
        // too.
        std::printf("%-45s %4d of %4zu trees, %4d with the error count too\n",
                    file.toUtf8().constData(), passed, cases.size(), errors_matched);
        if (!mended.isEmpty())
            std::printf("  listed as failing but passing now: %s\n",
                        mended.join(u' ').toUtf8().constData());
        if (!broken.isEmpty()) QFAIL(broken.join(QStringLiteral("\n\n")).toUtf8().constData());
    }

    void tokenizer_data() {
        QTest::addColumn<QString>("file");
        const QDir dir(QStringLiteral(HTML5LIB_TESTS "/tokenizer"));
        for (const QString& name :
             dir.entryList({QStringLiteral("*.test")}, QDir::Files, QDir::Name)) {
            // xmlViolation.test is for a parser that must produce XML-safe output: not HTML's.
            if (name == u"xmlViolation.test") continue;
            QTest::newRow(name.toUtf8().constData()) << name;
        }
    }

    void tokenizer() {
        QFETCH(QString, file);
        QFile in(QStringLiteral(HTML5LIB_TESTS "/tokenizer/") + file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
        const QJsonArray tests = root.contains(u"tests") ? root[u"tests"].toArray()
                                                         : root[u"xmlViolationTests"].toArray();
        QVERIFY(!tests.isEmpty());
        const std::map<int, QString> known = known_failures()[file];
        int passed = 0, runs = 0, number = 0;
        QStringList broken, mended;
        for (const QJsonValue& value : tests) {
            // Counts from 1, like the numbers of the tree cases, and is the number that
            // known_failures.txt has to name.
            ++number;
            const QJsonObject test = value.toObject();
            const bool double_escaped = test[u"doubleEscaped"].toBool();
            QString input = test[u"input"].toString();
            // The escapes must be resolved before the input is encoded, or the tokenizer would
            // read a backslash, a "u" and four digits as text. joined() does the same for the
            // expected tokens.
            if (double_escaped) input = unescape(input);
            const QByteArray bytes = wtf8(input);
            const QJsonArray expected = joined(test[u"output"].toArray(), double_escaped);
            std::vector<QString> expected_errors;
            for (const QJsonValue& e : test[u"errors"].toArray())
                expected_errors.push_back(e.toObject()[u"code"].toString());
            // Both error lists are sorted, so their order does not matter, but an error reported
            // twice must still be expected twice.
            std::sort(expected_errors.begin(), expected_errors.end());
            QJsonArray states = test[u"initialStates"].toArray();
            // A test that names no state runs once, from the data state.
            if (states.isEmpty()) states.append(QStringLiteral("Data state"));
            bool ok = true;
            QString got;
            for (const QJsonValue& state : states) {
                ++runs;
                // Tokens and errors add up in the collector, so each state needs a new one.
                token_collector collector;
                html::html_tokenizer tokenizer(
                    std::string_view(bytes.constData(), std::size_t(bytes.size())),
                    html::page_encoding::utf8, collector);
                // The state and the last start tag must be set before run(). In states such as
                // RCDATA an end tag counts only if its name matches the last start tag; without
                // that name it would be read as text.
                tokenizer.set_state(state_named(state.toString()));
                tokenizer.set_last_start_tag(test[u"lastStartTag"].toString().toStdString());
                tokenizer.run();
                collector.flush();
                std::sort(collector.errors.begin(), collector.errors.end());
                // Collected tokens hold real characters, so nothing is unescaped: a backslash here
                // came from the page.
                const QJsonArray tokens = joined(collector.tokens, false);
                // Tokens and errors must both match in each starting state; one mismatch fails the
                // whole case, and got keeps the last one with its state.
                if (tokens != expected || collector.errors != expected_errors) {
                    ok = false;
                    QStringList errors;
                    for (const QString& e : collector.errors) errors << e;
                    got = QString::fromUtf8(QJsonDocument(tokens).toJson(QJsonDocument::Compact)) +
                          QStringLiteral(" errors: ") + errors.join(u' ') + QStringLiteral(" in ") +
                          state.toString();
                }
            }
            if (ok) ++passed;
            const bool listed = known.count(number) > 0;
            if (!ok && !listed) {
                QStringList errors;
                for (const QString& e : expected_errors) errors << e;
                broken << QStringLiteral("case %1 (%2): %3\n-- expected: %4 errors: %5\n-- got: %6")
                              .arg(number)
                              .arg(test[u"description"].toString(), test[u"input"].toString(),
                                   QString::fromUtf8(
                                       QJsonDocument(expected).toJson(QJsonDocument::Compact)),
                                   errors.join(u' '), got);
            }
            if (ok && listed) mended << QString::number(number);
        }
        // The figures count cases and not runs, so a case with several starting states counts
        // once.
        std::printf("%-45s %4d of %4lld cases (tokens and errors)\n", file.toUtf8().constData(),
                    passed, static_cast<long long>(tests.size()));
        if (!mended.isEmpty())
            std::printf("  listed as failing but passing now: %s\n",
                        mended.join(u' ').toUtf8().constData());
        if (!broken.isEmpty()) QFAIL(broken.join(QStringLiteral("\n\n")).toUtf8().constData());
    }
};

// Starts the tests with a core application and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(test_html5lib)
#include "test_html5lib.moc"
