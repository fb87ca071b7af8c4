/*
 * Shows the browser arrays of browser_files as a list and passes the user's changes on to
 * browser_choice, which alters the arrays and writes the default. Row n of the list stands for
 * slot n + 1, and each handler depends on that match: activate rebuilds the rows from the arrays,
 * and a deletion removes the same entry from both. After each change the default's name is copied
 * again from default_browser_name.
 */
#include "browsers/browser_list.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "browsers/browser_choice.h"
#include "browsers/browser_files.h"
#include "browsers/preview.h"
#include "kit/dialog_controls.h"
#include "kit/message_box.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

browser_list::browser_list(QWidget* parent)
    : modal_dialog(parent, QStringLiteral("browser_list"), QStringLiteral("Web Browsers"), 5070,
                   3960) {
    list_ = controls::list_box(this, QStringLiteral("List1"), QRect(120, 120, 4830, 1815));
    controls::label(this, QStringLiteral("Label1"), QStringLiteral("Default Browser"),
                    QRect(120, 2040, 4830, 255));
    default_name_ = controls::text_box(this, QStringLiteral("Text1"), QRect(120, 2295, 4830, 315));
    QPushButton* select =
        controls::button(this, QStringLiteral("Command1"), QStringLiteral("Select As Default"),
                         QRect(120, 2775, 1695, 375));
    QPushButton* add = controls::button(this, QStringLiteral("Command3"), QStringLiteral("Add"),
                                        QRect(1905, 2775, 960, 375));
    QPushButton* discard = controls::button(this, QStringLiteral("Command4"),
                                            QStringLiteral("Delete"), QRect(2955, 2775, 960, 375));
    QPushButton* done = controls::button(this, QStringLiteral("Command2"), QStringLiteral("Done"),
                                         QRect(4005, 2775, 945, 375));
    controls::label(this, QStringLiteral("Label2"),
                    QStringLiteral("Tip: Double-clicking on a browser launches it."),
                    QRect(120, 3360, 4830, 255));

    connect(select, &QPushButton::clicked, this, &browser_list::select_as_default);
    connect(add, &QPushButton::clicked, this, &browser_list::add);
    connect(discard, &QPushButton::clicked, this, &browser_list::discard_selected);
    connect(done, &QPushButton::clicked, this, &modal_dialog::finish);
    connect(list_, &QListWidget::itemDoubleClicked, this, &browser_list::launch);
}

void browser_list::show_command(QWidget* owner) {
    // The count is that of the session, not of the file. A browser that was picked but whose
    // default record could not be written also counts as chosen, so the window still opens with it
    // listed.
    if (browser_count == 0) {
        // Cancelled, or dismissed by its close box: the user chose nothing and wants no list.
        if (browser_choice::show_browser_dialog(owner) != browser_choice::chooser_end::chosen) {
            return;
        }
    }
    exec_discarded<browser_list>(owner);
}

void browser_list::activate() {
    // Clearing first keeps a repeated activation from listing the browsers twice. It also drops
    // the selection, so selected_slot gives 0 until the user selects again.
    list_->clear();
    for (int i = 1; i <= browser_count; ++i) list_->addItem(QFile::decodeName(browser_name[i]));
    default_name_->setText(QFile::decodeName(default_browser_name));
}

int browser_list::selected_slot() const {
    const QListWidgetItem* item = list_->currentItem();
    // A list widget can have a current item that is not selected, so both are checked; otherwise a
    // button could act on an entry that is not highlighted. The first row gives slot 1, which
    // leaves 0 free to mean none.
    return item && item->isSelected() ? list_->row(item) + 1 : 0;
}

void browser_list::select_as_default() {
    const int slot = selected_slot();
    if (slot == 0) {
        message_box::warn(QStringLiteral("Please select the browser you want as your default."),
                          QStringLiteral("Select Browser"));
        return;
    }
    browser_choice::make_default(slot);
    default_name_->setText(QFile::decodeName(default_browser_name));
}

void browser_list::add() {
    // Checked before the chooser opens, so the user does not search for a program that could not
    // be added anyway.
    if (browser_choice::refuse_when_full()) return;
    // The chooser runs this window's activation step when it closes, which refills the list.
    browser_choice::show_browser_dialog(this);
    default_name_->setText(QFile::decodeName(default_browser_name));
}

void browser_list::discard_selected() {
    const int slot = selected_slot();
    if (slot == 0) {
        message_box::warn(QStringLiteral("Please select the browser you want to discard."),
                          QStringLiteral("Select Browser To Discard"));
        return;
    }
    browser_choice::delete_browser(slot);
    // takeItem hands the item over to the caller, so it has to be deleted here. Slot 2 is row 1;
    // removing just that row matches the shift that delete_browser made in the arrays.
    delete list_->takeItem(slot - 1);
    default_name_->setText(QFile::decodeName(default_browser_name));
}

void browser_list::launch(QListWidgetItem* item) {
    const int slot = list_->row(item) + 1;
    if (slot < 1) return;
    // Has to come before the preview, because preview_page takes the browser from the default file
    // and not from the selected row.
    browser_choice::make_default(slot);
    default_name_->setText(QFile::decodeName(default_browser_name));
    // The callback closes this window just before the browser is started. If preview_page returns
    // early because it has no browser to start, the callback does not run and the window stays
    // open.
    preview::preview_page(this, [this] { finish(); });
}
