/*
 * Collects list items and attributes in a dialog and inserts them into the page as an OL or UL
 * block. Items live in the list widget itself; the kind of list and the bullet or numbering type
 * are tracked separately by the click handlers of the radio buttons. On OK, insert_list copies
 * everything into a list_fields in the page encoding, and build_list turns that into markup
 * without touching any widget. The dialog is reached through a file-level holder, and show must
 * hand it the editor before running it.
 */
#include "constructors/list_tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace list_constructor {

// Works on bytes already in the page encoding. An unordered list with align "center", compact set
// and bullet type "circle" starts with <UL ALIGN=center COMPACT TYPE=circle>. The attributes
// common to both kinds are built once, and TYPE is added last.
QByteArray build_list(const list_fields& fields, const page_format::text_format& format) {
    // An attribute whose value is empty is dropped entirely, prefix included, so an untouched
    // field leaves no bare ALIGN= in the tag.
    const auto piece = [](const char* prefix, const QByteArray& value) {
        return value.isEmpty() ? QByteArray() : prefix + value;
    };
    const QByteArray attributes =
        piece(" ALIGN=", fields.align) + piece(" CLEAR=", fields.clear) +
        (fields.compact ? " COMPACT" : "") + (fields.wrap ? " WRAP" : "") +
        (fields.digest.isEmpty() ? QByteArray() : " MD=\"" + fields.digest + "\"");
    QByteArray start;
    QByteArray end;
    if (fields.ordered) {
        // Numbering may be empty, which leaves TYPE out and gives a plain <OL>. The bullet type
        // below has no such test: its TYPE is written in every case, so the caller must supply a
        // value.
        start = "<OL" + attributes +
                (fields.numbering_type.isEmpty() ? QByteArray(">")
                                                 : " TYPE=" + fields.numbering_type + ">");
        end = "</OL>";
    } else {
        start = "<UL" + attributes + " TYPE=" + fields.bullet_type + ">";
        end = "</UL>";
    }
    // The start tag and each item end with the page's line end, the closing tag does not: whatever
    // follows the insertion point continues right after it. Without items the result is just the
    // two tags, a case insert_list stops beforehand.
    QByteArray block = start + format.line_end;
    for (const QByteArray& item : fields.items) block += "<LI>" + item + format.line_end;
    return block + end;
}

namespace {

// The constructor builds all controls and wires them; afterwards the private handlers do the work.
// Raw widget pointers are enough here, because Qt parents own their child widgets and delete them
// with the dialog.
class list_tag : public modal_dialog, public tag_target {
  public:
    explicit list_tag(QWidget* parent)
        : modal_dialog(parent, QStringLiteral("list_tag"), QStringLiteral("List Constructor"), 8400,
                       6195) {
        items_ = controls::list_box(this, QStringLiteral("List1"), QRect(120, 120, 3255, 2940));
        QPushButton* enter = controls::button(this, QStringLiteral("Command1"),
                                              QStringLiteral("<----"), QRect(3480, 120, 735, 315));
        item_text_ = controls::text_box(this, QStringLiteral("Text1"), QRect(4320, 120, 3960, 315));
        // No label stands beside these two; a screen reader still says what they hold.
        items_->setAccessibleName(QStringLiteral("List Items"));
        enter->setAccessibleName(QStringLiteral("Add To List"));  // its caption is an arrow
        item_text_->setAccessibleName(QStringLiteral("List Item"));
        controls::label(this, QStringLiteral("Label1"), QStringLiteral("List Type:"),
                        QRect(3480, 600, 975, 255));
        ordered_ = controls::option(this, QStringLiteral("Option1"), QStringLiteral("Ordered"),
                                    QRect(4560, 570, 1215, 315));
        unordered_ = controls::option(this, QStringLiteral("Option2"), QStringLiteral("Unordered"),
                                      QRect(5880, 570, 1335, 315));
        ordered_->setChecked(true);

        // The frame is the parent of its radio buttons, and Qt makes radio buttons exclusive among
        // siblings. Ordered/Unordered, the numberings and the bullets are therefore three
        // independent choices; moving the buttons to one parent would merge them.
        numbering_frame_ =
            controls::frame(this, QStringLiteral("Frame1"), QStringLiteral("List Type"),
                            QRect(3480, 1020, 2760, 1575));
        const struct {
            const char* name;
            const char* caption;
            const char* type;
        } numberings[] = {{"Option6", "Large Letters", "A"},
                          {"Option7", "Small Letters", "a"},
                          {"Option8", "Large Roman Numerals", "I"},
                          {"Option9", "Small Roman Numerals", "i"}};
        int top = 270;
        for (const auto& numbering : numberings) {
            QRadioButton* option = controls::option(
                numbering_frame_, QString::fromLatin1(numbering.name),
                QString::fromLatin1(numbering.caption), QRect(120, top, 2580, 285));
            const QByteArray type(numbering.type);
            // type is captured by value because the handler runs long after this loop has ended.
            // numbering_type is not a member of the dialog, so the lambda needs no this.
            connect(option, &QRadioButton::clicked, this, [type] { numbering_type = type; });
            numbering_options_.append(option);
            top += 300;
        }
        numbering_options_.first()->setChecked(true);

        bullet_frame_ =
            controls::frame(this, QStringLiteral("Frame2"), QStringLiteral("Bullet Type"),
                            QRect(6360, 1020, 1920, 1575));
        const struct {
            const char* name;
            const char* caption;
            const char* type;
        } bullets[] = {{"Option3", "Cirlce", "circle"},
                       {"Option4", "Square", "square"},
                       {"Option5", "Disc", "disc"}};
        top = 270;
        for (const auto& bullet : bullets) {
            QRadioButton* option =
                controls::option(bullet_frame_, QString::fromLatin1(bullet.name),
                                 QString::fromLatin1(bullet.caption), QRect(120, top, 1680, 285));
            const QByteArray type(bullet.type);
            connect(option, &QRadioButton::clicked, this, [this, type] { bullet_type_ = type; });
            bullet_options_.append(option);
            top += 360;
        }
        // setChecked does not emit clicked, so the handler above does not run for this.
        // bullet_type_ starts as "circle" to agree with the button checked here; reordering the
        // table means changing that initial value as well.
        bullet_options_.first()->setChecked(true);

        controls::label(this, QStringLiteral("Label2"), QStringLiteral("Alignment"),
                        QRect(120, 3240, 975, 255));
        align_ =
            controls::combo(this, QStringLiteral("Combo1"), {"left", "right", "center", "justify"},
                            QRect(1200, 3210, 2175, 315));
        controls::label(this, QStringLiteral("Label3"), QStringLiteral("Clear"),
                        QRect(3720, 3240, 735, 255));
        clear_ = controls::combo(this, QStringLiteral("Combo2"), {"left", "right", "all"},
                                 QRect(4560, 3210, 2175, 315));
        compact_ = controls::check_box(this, QStringLiteral("Check1"), QStringLiteral("Compact"),
                                       QRect(120, 3720, 1575, 285));
        wrap_ = controls::check_box(this, QStringLiteral("Check2"), QStringLiteral("Word Wrap"),
                                    QRect(1800, 3720, 1575, 285));
        controls::label(this, QStringLiteral("Label4"), QStringLiteral("Message Digest/Checksum"),
                        QRect(120, 4200, 2655, 255));
        digest_ = controls::text_box(this, QStringLiteral("Text2"), QRect(2880, 4170, 5400, 315));

        QPushButton* ok = controls::button(this, QStringLiteral("Command4"), QStringLiteral("OK"),
                                           QRect(720, 4800, 1575, 435));
        QPushButton* cancel =
            controls::button(this, QStringLiteral("Command3"), QStringLiteral("Cancel"),
                             QRect(2520, 4800, 1575, 435));
        QPushButton* remove =
            controls::button(this, QStringLiteral("Command2"), QStringLiteral("Delete"),
                             QRect(4320, 4800, 1575, 435));
        QPushButton* clear_list =
            controls::button(this, QStringLiteral("Command6"), QStringLiteral("Clear List"),
                             QRect(6120, 4800, 1575, 435));
        controls::label(this, QStringLiteral("Label5"),
                        QStringLiteral("Note: Some browsers may not support all the bullet types "
                                       "above."),
                        QRect(120, 5520, 8160, 495));

        // Enter in the item box enters the item.
        enter->setDefault(true);
        connect(enter, &QPushButton::clicked, this, [this] { enter_item(); });
        connect(ordered_, &QRadioButton::clicked, this, [this] { set_kind(true); });
        connect(unordered_, &QRadioButton::clicked, this, [this] { set_kind(false); });
        connect(remove, &QPushButton::clicked, this, [this] { delete_item(); });
        // clear() deletes the item objects along with the rows, so no selection is left and the
        // next entry is appended.
        connect(clear_list, &QPushButton::clicked, this, [this] {
            items_->clear();
            item_text_->setFocus();
        });
        connect(ok, &QPushButton::clicked, this, [this] { insert_list(); });
        set_escape_button(cancel);  // the items are kept
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });

        // The load step.
        set_kind(true);
    }

  protected:
    void activate() override { item_text_->setFocus(); }

  private:
    // Records the kind that insert_list reads and enables only the matching frame. The buttons are
    // switched along with their frame, since a child disabled explicitly stays disabled when its
    // parent is enabled again. The constructor calls this itself, because checking Ordered in code
    // emits no clicked.
    void set_kind(bool ordered) {
        ordered_kind_ = ordered;
        numbering_frame_->setEnabled(ordered);
        for (QRadioButton* option : numbering_options_) option->setEnabled(ordered);
        bullet_frame_->setEnabled(!ordered);
        for (QRadioButton* option : bullet_options_) option->setEnabled(!ordered);
    }

    // Gives -1 when nothing is selected. It asks for the selection and not the current row,
    // because a list widget can have a current item that is not selected.
    int selected_row() const {
        const QList<QListWidgetItem*> selected = items_->selectedItems();
        return selected.isEmpty() ? -1 : items_->row(selected.first());
    }

    // Drops the current row as well as the selection. Both callers use it after changing the list,
    // so that the next entry goes to the end unless the user picks a row again.
    void deselect() {
        items_->clearSelection();
        items_->setCurrentRow(-1);
    }

    // Inserts before the selected item, or appends without a selection. With items a, b and b
    // selected, entering x gives a, x, b; the selection is then dropped, so entering y next gives
    // a, x, b, y. An empty text is ignored, and focus returns to the box for the next item.
    void enter_item() {
        if (item_text_->text().isEmpty()) return;
        const int row = selected_row();
        if (row >= 0) {
            items_->insertItem(row, item_text_->text());
            deselect();
        } else {
            items_->addItem(item_text_->text());
        }
        item_text_->clear();
        item_text_->setFocus();
    }

    void delete_item() {
        const int row = selected_row();
        if (row < 0) return;
        // takeItem removes the row and passes ownership of the item to the caller, so it must be
        // deleted here or it would leak. Without a selected row the function has already returned.
        delete items_->takeItem(row);
        deselect();
    }

    // Gathers the dialog's state and inserts the list. An empty list gets a message and leaves the
    // dialog open. The items are read but not removed, so inserting does not empty the list
    // widget.
    void insert_list() {
        if (items_->count() == 0) {
            message_box::show_message(QStringLiteral("Your list has no items!"),
                                      QStringLiteral("Error"), QMessageBox::Ok,
                                      QMessageBox::NoIcon);
            return;
        }
        list_fields fields;
        fields.ordered = ordered_kind_;
        fields.numbering_type = numbering_type;
        fields.bullet_type = bullet_type_;
        // What comes from a text field is converted to the current page's encoding; the numbering
        // and bullet types above are already bytes and go in unchanged.
        fields.align = text_codec::from_qstring(align_->currentText(),
                                                main_module::pages().current().page_encoding);
        fields.clear = text_codec::from_qstring(clear_->currentText(),
                                                main_module::pages().current().page_encoding);
        fields.compact = compact_->isChecked();
        fields.wrap = wrap_->isChecked();
        fields.digest =
            text_codec::from_qstring(digest_->text(), main_module::pages().current().page_encoding);
        for (int row = 0; row < items_->count(); ++row) {
            fields.items.append(text_codec::from_qstring(
                items_->item(row)->text(), main_module::pages().current().page_encoding));
        }
        // The whole block goes in as the opening half with an empty closing half, since build_list
        // has already written the end tag.
        wrap_tag_pair(editor(), build_list(fields, main_module::current_text_format()), {});
        finish();
    }

    bool ordered_kind_ = true;
    // Used even if no bullet button is ever clicked, so it must never be empty: build_list writes
    // it unchecked.
    QByteArray bullet_type_ = "circle";
    QListWidget* items_;
    QLineEdit *item_text_, *digest_;
    QRadioButton *ordered_, *unordered_;
    QGroupBox *numbering_frame_, *bullet_frame_;
    QList<QRadioButton*> numbering_options_, bullet_options_;
    QComboBox *align_, *clear_;
    QCheckBox *compact_, *wrap_;
};

// Only the holder is constructed at program start; a QWidget cannot be created before the
// QApplication exists, so the dialog itself is obtained through get().
kept_dialog<list_tag> dialog;

}  // namespace

// The editor is set on every call, before exec, because insert_list writes to whatever editor()
// returns while the dialog is running. Swapping the two calls would run the dialog without this
// call's editor.
void show(QWidget* owner, page_editor& editor) {
    dialog.get(owner).set_editor(editor);
    dialog.exec(owner);
}

}  // namespace list_constructor
