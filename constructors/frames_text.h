#pragma once

// The frames wizard's data and the text it generates. The wizard keeps what the user enters in
// main_module's frames tables, one set per branch: rows first (rowfirst_*, by row and column)
// and columns first (colfirst_*, by column and row). Both are indexed [first][second] by the
// branch's own division order, so one description serves both.

#include <QByteArray>
#include <QString>

#include "editor/main_module.h"

namespace frames_constructor {

struct frame_branch {
    bool rows_first;
    QString& first_sizes;
    int& first_count;
    main_module::frame_list<QString>& second_sizes;
    main_module::frame_list<int>& second_count;
    main_module::frame_table<QString>& source;
    main_module::frame_table<QString>& name;
    main_module::frame_table<QString>& scrolling;
    main_module::frame_table<QString>& noresize;
};

const frame_branch& rows_first();
const frame_branch& columns_first();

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
