#pragma once

// The frames wizard's data and the text it generates. The wizard keeps what the user enters for
// the whole session in two sets of tables, one per branch: rows first (by row and column) and
// columns first (by column and row). Both are indexed [first][second] by the branch's own
// division order, so one description serves both. Arrays are 1-based like the numbers the user
// sees (slot 0 is never used).

#include <QByteArray>
#include <QString>
#include <array>

#include "text/page_format.h"

namespace frames_constructor {

inline constexpr int max_frame_parts = 100;

template <typename T>
using frame_list = std::array<T, max_frame_parts + 1>;
template <typename T>
using frame_table = std::array<frame_list<T>, max_frame_parts + 1>;  // [first][second]

struct frame_branch {
    bool rows_first;
    QString& first_sizes;
    int& first_count;
    frame_list<QString>& second_sizes;
    frame_list<int>& second_count;
    frame_table<QString>& source;
    frame_table<QString>& name;
    frame_table<QString>& scrolling;
    frame_table<QString>& noresize;
};

// The session's two branches.
const frame_branch& rows_first();
const frame_branch& columns_first();
// Empties both branches' tables: a new session starts without frames.
void reset_tables();

// 1 + the number of commas: an empty text is one part, "30%," two.
int count_parts(const QString& sizes);

// One frame's line, ended by the page's line end.
QByteArray frame_line(const QString& name, const QString& source, const QString& scrolling,
                      const QString& noresize, const page_format::text_format& format);

// "Row 1, Column 2": the frame at [first][second] of branch, numbers without leading blanks.
QString frame_caption(const frame_branch& branch, int first, int second);

// Moves [first][second] to the next frame in entry order; false when it was the last one.
bool advance(const frame_branch& branch, int& first, int& second);

// The whole frame set from the branch's tables.
QByteArray build_frameset(const frame_branch& branch, const page_format::text_format& format);

}  // namespace frames_constructor
