#include "tag_dialogs/tag_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/main_module.h"
#include "core/tag_engine.h"

QString piece(const QString& prefix, const QString& value) {
    return value.isEmpty() ? QString() : prefix + value;
}

QString quoted_piece(const QString& prefix, const QString& value) {
    return value.isEmpty() ? QString() : prefix + QLatin1Char('"') + value + QLatin1Char('"');
}

void put_into_editor(const tag_text& text) {
    main_module::open_tag = text.open;
    main_module::close_tag = text.close;
    if (text.insertion == tag_text::how::insert) {
        insert_tag_pair();
    } else {
        wrap_tag_pair();
    }
}

void paint_swatch(QFrame* swatch, int red, int green, int blue) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, QColor(red, green, blue));
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
}

QWidget* long_lived_parent(QWidget* owner) {
    QWidget* top = owner;
    while (top && top->parentWidget()) top = top->parentWidget();
    return top;
}

QLabel* tag_dialog::add_label(const char* name, const QString& caption, int left, int top,
                              int width, int height) {
    auto* label = new QLabel(caption);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    place(label, left, top, width, height);
    return label;
}

QLineEdit* tag_dialog::add_text_box(const char* name, int left, int top, int width, int height) {
    auto* box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    place(box, left, top, width, height);
    return box;
}

QComboBox* tag_dialog::add_combo(const char* name, const QStringList& items, int left, int top,
                                 int width) {
    QComboBox* combo = editable_combo(items);
    combo->setObjectName(QLatin1String(name));
    place(combo, left, top, width, 315);
    return combo;
}

QCheckBox* tag_dialog::add_check(const char* name, const QString& caption, int left, int top,
                                 int width) {
    auto* check = new QCheckBox(caption);
    check->setObjectName(QLatin1String(name));
    place(check, left, top, width, 285);
    return check;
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
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    place(button, left, top, width, height);
    connect(button, &QPushButton::clicked, this, [on_click = std::move(on_click)] { on_click(); });
    return button;
}

QLineEdit* tag_dialog::add_text_row(const char* label_name, const QString& caption,
                                    const char* box_name, int top, int box_left, int box_width,
                                    int label_left) {
    // Two lines high and centred on the box, so that a long label wraps.
    add_label(label_name, caption, label_left, top - 90, box_left - label_left - 60, 465);
    return add_text_box(box_name, box_left, top, box_width);
}

QPushButton* tag_dialog::add_ok_cancel(const char* ok_name, const char* cancel_name, int left,
                                       int top, std::function<void()> on_ok,
                                       std::function<void()> on_cancel, bool stacked) {
    if (!on_cancel) on_cancel = [this] { finish(); };
    QPushButton* ok = add_button(ok_name, QStringLiteral("OK"), left, top, 1095, std::move(on_ok));
    ok->setDefault(true);
    return stacked ? add_button(cancel_name, QStringLiteral("Cancel"), left, top + 495, 1095,
                                std::move(on_cancel))
                   : add_button(cancel_name, QStringLiteral("Cancel"), left + 1215, top, 1095,
                                std::move(on_cancel));
}
