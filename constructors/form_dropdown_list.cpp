#include "constructors/form_dropdown_list.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace form_constructor {

// Empty name and row fields leave out their attributes altogether. A name of color alone opens
// with SELECT NAME=color, and the opening tag and each option end with the page's own line end;
// the closing tag gets none.
QByteArray build_select(const select_fields& fields, const page_format::text_format& format) {
    const QByteArray& line_end = format.line_end;
    QByteArray text =
        "<SELECT" + (fields.name.isEmpty() ? QByteArray() : " NAME=" + fields.name) +
        (fields.visible_rows.isEmpty() ? QByteArray() : " SIZE=" + fields.visible_rows) +
        (fields.multiple ? " MULTIPLE" : "") + ">" + line_end;
    for (int p = 0; p < fields.items.size(); ++p) {
        // An empty default_option equals no position, so without a default no option is written as
        // selected.
        const bool selected = fields.item_highlighted && fields.default_option == p;
        text += (selected ? "<OPTION SELECTED VALUE=\"" : "<OPTION VALUE=\"") +
                fields.items[p].value + "\">" + fields.items[p].description + line_end;
    }
    return text + "</SELECT>";
}

namespace {

class form_dropdown_list : public modal_dialog, public tag_target {
  public:
    explicit form_dropdown_list(QWidget* parent)
        : modal_dialog(parent, QStringLiteral("form_dropdown_list"),
                       QStringLiteral("Dropdown List"), 6810, 4875) {
        controls::label(this, QStringLiteral("Label1"), QStringLiteral("Name"),
                        QRect(120, 180, 1215, 255));
        name_ = controls::text_box(this, QStringLiteral("Text1"), QRect(1440, 150, 5235, 315));
        controls::label(this, QStringLiteral("Label2"), QStringLiteral("Visible Rows"),
                        QRect(120, 660, 1215, 255));
        rows_ = controls::text_box(this, QStringLiteral("Text2"), QRect(1440, 630, 735, 315));
        multiple_ =
            controls::check_box(this, QStringLiteral("Check1"),
                                QStringLiteral("Multiple Selection"), QRect(2400, 645, 2295, 285));
        QGroupBox* frame =
            controls::frame(this, QStringLiteral("Frame1"), QStringLiteral("List Items"),
                            QRect(120, 1110, 6555, 2895));
        controls::label(frame, QStringLiteral("Label3"), QStringLiteral("Description"),
                        QRect(120, 330, 1095, 255));
        description_ =
            controls::text_box(frame, QStringLiteral("Text3"), QRect(1260, 300, 1935, 315));
        controls::label(frame, QStringLiteral("Label4"), QStringLiteral("Value"),
                        QRect(120, 810, 1095, 255));
        value_ = controls::text_box(frame, QStringLiteral("Text4"), QRect(1260, 780, 1935, 315));
        controls::label(frame, QStringLiteral("Label5"), QStringLiteral("Selected"),
                        QRect(120, 1290, 1095, 255));
        selected_ =
            controls::text_box(frame, QStringLiteral("Text5"), QRect(1260, 1260, 1935, 315));
        selected_->setReadOnly(true);
        QPushButton* add =
            controls::button(frame, QStringLiteral("Command1"), QStringLiteral("Add Item"),
                             QRect(120, 1800, 1455, 375));
        QPushButton* remove =
            controls::button(frame, QStringLiteral("Command2"), QStringLiteral("Delete Item"),
                             QRect(1680, 1800, 1455, 375));
        QPushButton* choose =
            controls::button(frame, QStringLiteral("Command3"), QStringLiteral("Select As Default"),
                             QRect(120, 2280, 3015, 375));
        list_ = controls::list_box(frame, QStringLiteral("List1"), QRect(3360, 300, 3075, 2415));
        QPushButton* ok = controls::button(this, QStringLiteral("Command4"), QStringLiteral("OK"),
                                           QRect(1800, 4200, 1335, 435));
        QPushButton* cancel =
            controls::button(this, QStringLiteral("Command5"), QStringLiteral("Cancel"),
                             QRect(3600, 4200, 1335, 435));

        connect(add, &QPushButton::clicked, this, [this] { add_item(); });
        connect(remove, &QPushButton::clicked, this, [this] { delete_item(); });
        connect(choose, &QPushButton::clicked, this, [this] { select_as_default(); });
        // Two signals lead to show_item because clicking an entry that is already selected does
        // not change the selection. Such a click still has to refill the boxes, for instance after
        // add_item has emptied them.
        connect(list_, &QListWidget::itemSelectionChanged, this, [this] { show_item(); });
        connect(list_, &QListWidget::itemClicked, this, [this] { show_item(); });
        connect(ok, &QPushButton::clicked, this, [this] { insert_select(); });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

  protected:
    // A message box closing over the dialog does not run it, so the list survives that.
    void activate() override {
        for (QLineEdit* box : {name_, rows_, description_, value_, selected_}) box->clear();
        list_->clear();
        name_->setFocus();
    }

  private:
    // Looks at the selection, not at the current row, so an entry that merely has the focus does
    // not count. Callers treat -1 as nothing highlighted.
    int highlighted() const {
        const QList<QListWidgetItem*> items = list_->selectedItems();
        return items.isEmpty() ? -1 : list_->row(items.first());
    }

    void add_item() {
        if (description_->text().isEmpty() || value_->text().isEmpty()) {
            message_box::show_message(
                QStringLiteral("Please enter item name and its corresponding value"),
                QStringLiteral("Incomplete Entry"), QMessageBox::Ok, QMessageBox::NoIcon);
            return;
        }
        // Guards the array write below: with 100 items the next value goes to position 100, the
        // last one, and with 101 the item is refused.
        if (list_->count() >= max_options) {
            message_box::warn(
                QStringLiteral("A selection menu can hold at most %1 items.").arg(max_options),
                QStringLiteral("List Full"));
            return;
        }
        // The value is stored first, while count still gives the new item's row; after addItem it
        // would be one too high.
        option_values_[list_->count()] = value_->text();
        list_->addItem(description_->text());
        description_->clear();
        value_->clear();
        description_->setFocus();
    }

    void show_item() {
        const int p = highlighted();
        // Clearing the selection also raises the signal that leads here, with nothing highlighted,
        // and the boxes are then left as they are.
        if (p < 0) return;
        description_->setText(list_->item(p)->text());
        value_->setText(option_values_[p]);
    }

    // The default follows its item up the list; deleting the default item leaves none.
    void delete_item() {
        const int p = highlighted();
        if (p < 0) return;
        // Closes the gap in the values while count still includes the deleted item. With four
        // items and p = 1, the values at 2 and 3 move to 1 and 2, matching the rows after
        // takeItem.
        std::move(option_values_.begin() + p + 1, option_values_.begin() + list_->count(),
                  option_values_.begin() + p);
        if (default_option_ == p) {
            default_option_.reset();
            selected_->clear();
        } else if (default_option_ && *default_option_ > p) {
            // The default stood below the deleted row, so it moves up with its item: default 3
            // becomes 2 when row 1 goes.
            --*default_option_;
        }
        delete list_->takeItem(p);
        // Taking an item out can pass the selection to a neighbour, which would fill the boxes
        // through show_item. So the selection is dropped first and the boxes are emptied after
        // that.
        list_->clearSelection();
        list_->setCurrentRow(-1);
        description_->clear();
        value_->clear();
        description_->setFocus();
    }

    // Pressing the button with nothing highlighted removes the default, which is the way to get a
    // menu without one. The row is remembered, not the text, so two items with the same
    // description stay distinct.
    void select_as_default() {
        const int p = highlighted();
        if (p >= 0) {
            selected_->setText(list_->item(p)->text());
            default_option_ = p;
        } else {
            selected_->clear();
            default_option_.reset();
        }
        description_->setFocus();
    }

    void insert_select() {
        select_fields fields;
        fields.name =
            text_codec::from_qstring(name_->text(), main_module::pages().current().page_encoding);
        fields.visible_rows =
            text_codec::from_qstring(rows_->text(), main_module::pages().current().page_encoding);
        fields.multiple = multiple_->isChecked();
        for (int p = 0; p < list_->count(); ++p) {
            fields.items.append(
                {text_codec::from_qstring(list_->item(p)->text(),
                                          main_module::pages().current().page_encoding),
                 text_codec::from_qstring(option_values_[p],
                                          main_module::pages().current().page_encoding)});
        }
        fields.default_option = default_option_;
        fields.item_highlighted = highlighted() >= 0;
        wrap_tag_pair(editor(), build_select(fields, main_module::current_text_format()), {});
        finish();
    }

    // Indexed by list row. Just the first count() entries are meaningful; those beyond may hold
    // leftovers of deleted items.
    std::array<QString, max_options> option_values_;
    std::optional<int> default_option_;
    QLineEdit *name_, *rows_, *description_, *value_, *selected_;
    QCheckBox* multiple_;
    QListWidget* list_;
};

}  // namespace

void show_dropdown_list(QWidget* owner, page_editor& editor) {
    exec_discarded_for<form_dropdown_list>(owner, editor);
}

}  // namespace form_constructor
