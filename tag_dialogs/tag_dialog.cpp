/*
 * Supplies the building blocks of the tag dialogs: attribute pieces, the hand-over to the tag
 * engine, and helpers that create named controls at given positions. The add_ functions turn left,
 * top, width and height into a rectangle and mostly leave the creation to controls, with this
 * dialog as the parent argument. Button actions arrive as std::function values and are stored in
 * the click connections.
 */
#include "tag_dialogs/tag_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "text/project.h"

QString piece(const QString& prefix, const QString& value) {
    // The prefix " HSPACE=" and the value 5 give " HSPACE=5". An empty value drops the prefix too,
    // so no attribute without a value is left in the tag.
    return value.isEmpty() ? QString() : prefix + value;
}

QString quoted_piece(const QString& prefix, const QString& value) {
    return value.isEmpty() ? QString() : prefix + QLatin1Char('"') + value + QLatin1Char('"');
}

void put_into_editor(page_editor& editor, const tag_text& text) {
    // insert and wrap receive the same two parts; the tag_text itself carries the choice, so
    // callers need not know which engine function applies.
    if (text.insertion == tag_text::how::insert) {
        insert_tag_pair(editor, text.open, text.close);
    } else {
        wrap_tag_pair(editor, text.open, text.close);
    }
}

void paint_swatch(QFrame* swatch, int red, int green, int blue) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, QColor(red, green, blue));
    swatch->setPalette(palette);
    // A child widget does not normally fill its own background, so without this the new Window
    // colour might not show.
    swatch->setAutoFillBackground(true);
}

// The tag dialogs place their controls by left, top, width and height in twips.
namespace {
QRect at(int left, int top, int width, int height) {
    return QRect(left, top, width, height);
}
}  // namespace

QLabel* tag_dialog::add_label(const char* name, const QString& caption, int left, int top,
                              int width, int height) {
    return controls::label(this, QLatin1String(name), caption, at(left, top, width, height));
}

QLineEdit* tag_dialog::add_text_box(const char* name, int left, int top, int width, int height) {
    return controls::text_box(this, QLatin1String(name), at(left, top, width, height));
}

QComboBox* tag_dialog::add_combo(const char* name, const QStringList& items, int left, int top,
                                 int width) {
    return controls::combo(this, QLatin1String(name), items, at(left, top, width, 315));
}

QCheckBox* tag_dialog::add_check(const char* name, const QString& caption, int left, int top,
                                 int width) {
    return controls::check_box(this, QLatin1String(name), caption, at(left, top, width, 285));
}

QFrame* tag_dialog::add_swatch(const char* name, int left, int top, int width, int height) {
    auto* swatch = new QFrame;
    swatch->setObjectName(QLatin1String(name));
    swatch->setFrameShape(QFrame::Box);
    place(swatch, left, top, width, height);
    return swatch;
}

QPushButton* tag_dialog::add_button(const char* name, const QString& caption, int left, int top,
                                    int width, std::function<void()> on_click, int height) {
    QPushButton* button =
        controls::button(this, QLatin1String(name), caption, at(left, top, width, height));
    // Passing this as the context object ends the connection when the dialog is destroyed, so the
    // stored action cannot run on a dead dialog.
    connect(button, &QPushButton::clicked, this, [on_click = std::move(on_click)] { on_click(); });
    return button;
}

QLineEdit* tag_dialog::add_text_row(const char* label_name, const QString& caption,
                                    const char* box_name, int top, int box_left, int box_width,
                                    int label_left) {
    const QRect box = at(box_left, top, box_width, 285);
    // The label ends 60 before the box: with box_left 2880 and label_left 120 it is 2700 wide and
    // ends at 2820. The box rectangle is passed along as the reference for the row.
    controls::row_label(this, QLatin1String(label_name), caption, label_left,
                        box_left - label_left - 60, box);
    return controls::text_box(this, QLatin1String(box_name), box);
}

QPushButton* tag_dialog::add_ok_cancel(const char* ok_name, const char* cancel_name, int left,
                                       int top, std::function<void()> on_ok,
                                       std::function<void()> on_cancel, bool stacked) {
    // This must come before the connection below, since calling an empty std::function throws.
    // on_ok has no such default, so callers must supply one.
    if (!on_cancel) on_cancel = [this] { finish(); };
    // Both layouts leave a gap of 120: 1095 + 120 = 1215 to the right, or 375 + 120 = 495
    // downwards. With left at 3030, a Cancel beside OK starts at 4245.
    const QRect cancel_place =
        stacked ? at(left, top + 495, 1095, 375) : at(left + 1215, top, 1095, 375);
    const controls::ok_cancel_pair pair =
        controls::ok_cancel(this, QLatin1String(ok_name), QLatin1String(cancel_name),
                            at(left, top, 1095, 375), cancel_place);
    connect(pair.ok, &QPushButton::clicked, this, [on_ok = std::move(on_ok)] { on_ok(); });
    connect(pair.cancel, &QPushButton::clicked, this,
            [on_cancel = std::move(on_cancel)] { on_cancel(); });
    return pair.cancel;
}
