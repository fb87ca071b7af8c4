/*
 * Turns stored frame entries into FRAMESET markup and owns the storage behind them. Callers write
 * through the references in a frame_branch and build_frameset later reads the same tables, so the
 * two never hand data over directly. The counts decide how much of the tables is live: advance and
 * build_frameset stop at first_count and second_count, so entries left from an earlier, larger
 * division are skipped without being erased. User text stays QString until the markup is built,
 * then takes the page encoding.
 */
#include "constructors/frames_text.h"

#include "text/text_codec.h"

namespace frames_constructor {
namespace {

// One branch's tables: what the user entered, kept for the session.
struct frame_tables {
    QString first_sizes;
    int first_count = 0;
    frame_list<QString> second_sizes;
    frame_list<int> second_count{};
    frame_table<QString> source;
    frame_table<QString> name;
    frame_table<QString> scrolling;
    frame_table<QString> noresize;
};

frame_tables rows_first_tables;
frame_tables columns_first_tables;

// The result is made of references, so tables must outlive it; both callers pass a file-level
// object.
frame_branch branch_of(bool rows, frame_tables& tables) {
    return {rows,
            tables.first_sizes,
            tables.first_count,
            tables.second_sizes,
            tables.second_count,
            tables.source,
            tables.name,
            tables.scrolling,
            tables.noresize};
}

// The tables hold 80,000 strings, nearly all of them null: only those that are not are
// cleared, so that a reset costs a read of the tables instead of a write of every entry.
void clear(frame_tables& tables) {
    tables.first_sizes.clear();
    tables.first_count = 0;
    tables.second_sizes.fill({});
    tables.second_count.fill(0);
    for (auto* table : {&tables.source, &tables.name, &tables.scrolling, &tables.noresize}) {
        for (auto& row : *table) {
            for (QString& text : row) {
                if (!text.isNull()) text.clear();
            }
        }
    }
}

}  // namespace

const frame_branch& rows_first() {
    static const frame_branch branch = branch_of(true, rows_first_tables);
    return branch;
}

const frame_branch& columns_first() {
    static const frame_branch branch = branch_of(false, columns_first_tables);
    return branch;
}

void reset_tables() {
    clear(rows_first_tables);
    clear(columns_first_tables);
}

int count_parts(const QString& sizes) {
    return 1 + int(sizes.count(QLatin1Char(',')));
}

QByteArray frame_line(const QString& name, const QString& source, const QString& scrolling,
                      const QString& noresize, const page_format::text_format& format) {
    const auto bytes = [&format](const QString& text) {
        return text_codec::from_qstring(text, format.page_encoding);
    };
    // scrolling and noresize are whole attributes with their own leading space, or empty, so they
    // follow SRC directly: " SCROLLING=auto" and " NORESIZE" end the line as SCROLLING=auto
    // NORESIZE>.
    return "<FRAME NAME=\"" + bytes(name) + "\" SRC=\"" + bytes(source) + "\"" + bytes(scrolling) +
           bytes(noresize) + ">" + format.line_end;
}

QString frame_caption(const frame_branch& branch, int first, int second) {
    const int row = branch.rows_first ? first : second;
    const int column = branch.rows_first ? second : first;
    return QStringLiteral("Row %1, Column %2").arg(row).arg(column);
}

// With two parts counted 2 and 1, the positions run (1,1), (1,2), (2,1), then false, which leaves
// first and second where they are.
bool advance(const frame_branch& branch, int& first, int& second) {
    if (second >= branch.second_count[first]) {
        if (first >= branch.first_count) return false;
        ++first;
        second = 1;
    } else {
        ++second;
    }
    return true;
}

QByteArray build_frameset(const frame_branch& branch, const page_format::text_format& format) {
    const QByteArray& line_end = format.line_end;
    const QByteArray outer = branch.rows_first ? "ROWS" : "COLS";
    const QByteArray inner = branch.rows_first ? "COLS" : "ROWS";
    const auto line = [&branch, &format](int first, int second) {
        return frame_line(branch.name[first][second], branch.source[first][second],
                          branch.scrolling[first][second], branch.noresize[first][second], format);
    };
    QByteArray text = "<FRAMESET " + outer + " = " +
                      text_codec::from_qstring(branch.first_sizes, format.page_encoding) + " >" +
                      line_end;
    // The bounds keep both loops inside the arrays; a first_count of 0 gives an outer FRAMESET
    // with no frames.
    const int parts = qBound(0, branch.first_count, max_frame_parts);
    for (int first = 1; first <= parts; ++first) {
        const int count = qBound(1, branch.second_count[first], max_frame_parts);
        // An undivided part is one FRAME directly in the outer set, and its second_sizes text is
        // not written. A count of 0 was raised to 1 above and lands here too.
        if (count > 1) {
            text += "<FRAMESET " + inner + "=" +
                    text_codec::from_qstring(branch.second_sizes[first], format.page_encoding) +
                    ">" + line_end;
            for (int second = 1; second <= count; ++second) text += line(first, second);
            text += "</FRAMESET>" + line_end;
        } else {
            text += line(first, 1);
        }
    }
    return text + "</FRAMESET>";
}

}  // namespace frames_constructor
