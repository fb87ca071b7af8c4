/*
 * Searches the current page and replaces matches, from a modal dialog or, when a search is
 * repeated, without one. Typed text is first turned into bytes in the page's encoding, and
 * find_replace then works on the editor's bytes. Search positions count from 1, with 0 for nothing
 * found, while the editor's offsets count from 0, so one is added or taken away wherever a
 * position passes between them. The dialog's positions end with it; last_find belongs to the file,
 * so a search can go on after the dialog has closed.
 */
#include "main_window/find_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "kit/dialog_controls.h"
#include "kit/message_box.h"
#include "main_window/find_replace.h"
#include "text/project.h"
#include "text/text_codec.h"

namespace {

// What the last Find Next looked for, as typed: each page searches for it in its own encoding.
struct find_again_state {
    QString text;
    bool match_case = false;
    bool finished = false;  // it found nothing more: the next one starts at the top
};
// One for the whole program, not one per dialog: find_next fills it, and find_again reads it later
// with no dialog open.
find_again_state last_find;

// The sentence for a Replace All that was refused. For done it is empty, so replace_all asks for
// it only after any other outcome.
QString refusal(find_replace::outcome result) {
    switch (result) {
        case find_replace::outcome::endless_empty_find:
            return QStringLiteral(
                "Please enter the text to find: replacing an empty text would "
                "never come to an end. Nothing was replaced.");
        case find_replace::outcome::endless_replacement:
            return QStringLiteral(
                "The replacement text contains the text to find after its "
                "first character, so Replace All would never come to an end. "
                "Nothing was replaced.");
        case find_replace::outcome::too_large:
            // The limit is held in bytes, and the shift by 20 divides by 1048576: a limit of
            // 16777216 bytes would be shown as 16 MB.
            return QStringLiteral(
                       "Replace All would make the page larger than %1 MB. Nothing "
                       "was replaced.")
                .arg(find_replace::largest_page >> 20);
        case find_replace::outcome::done:
            break;
    }
    return {};
}

}  // namespace

find_dialog::find_dialog(QWidget* parent, page_editor& editor)
    : modal_dialog(parent, QStringLiteral("find_dialog"), QStringLiteral("Find"), 5415, 2685),
      editor_(editor) {
    setWindowIcon(QIcon(QStringLiteral(":/elvarin/icon.svg")));
    // The labels take what their texts need at this desktop's font; the boxes give it up on
    // their left and keep their right edge.
    controls::label(this, QStringLiteral("Label1"), QStringLiteral("What To Find?"),
                    QRect(240, 240, 1305, 255));
    find_box_ = controls::text_box(this, QStringLiteral("Text1"), QRect(1590, 240, 3585, 285));
    controls::label(this, QStringLiteral("Label2"), QStringLiteral("Replace With"),
                    QRect(240, 600, 1305, 255));
    replacement_box_ =
        controls::text_box(this, QStringLiteral("Text2"), QRect(1590, 600, 3585, 285));

    QGroupBox* pattern =
        controls::frame(this, QStringLiteral("Frame1"), QStringLiteral("Search Pattern"),
                        QRect(120, 1080, 2580, 1455));
    controls::option(pattern, QStringLiteral("Option3"), QStringLiteral("Do Not Match Case"),
                     QRect(240, 480, 2250, 255))
        ->setChecked(true);
    // Only this option is kept in a member: the two exclude each other within their frame, so its
    // state alone answers match_case().
    match_case_option_ = controls::option(pattern, QStringLiteral("Option4"),
                                          QStringLiteral("Match Case"), QRect(240, 840, 2250, 255));

    const auto button = [this](const char* name, const QString& caption, int top) {
        return controls::button(this, QLatin1String(name), caption, QRect(2760, top, 2415, 375));
    };
    QPushButton* next = button("Command1", QStringLiteral("Find Next"), 1080);
    next->setDefault(true);  // Enter in a text box searches on
    connect(next, &QPushButton::clicked, this, [this] { find_next(); });
    connect(button("Command2", QStringLiteral("Replace This Word"), 1440), &QPushButton::clicked,
            this, [this] { replace_this_word(); });
    connect(button("Command3", QStringLiteral("Replace All"), 1800), &QPushButton::clicked, this,
            [this] { replace_all(); });
    connect(button("Command4", QStringLiteral("Cancel"), 2160), &QPushButton::clicked, this,
            [this] { finish(); });
    find_box_->setFocus();
}

void find_dialog::show_over(QWidget* owner, page_editor& editor) {
    exec_discarded<find_dialog>(owner, editor);
}

bool find_dialog::match_case() const {
    return match_case_option_->isChecked();
}

// Uses the same conversion as find_again, so the dialog and F3 look for the same bytes. The size
// of the result, in bytes, is also the length of the selection made on a match.
QByteArray find_dialog::find_text() const {
    return text_codec::search_bytes(find_box_->text(), editor_.encoding());
}

QByteArray find_dialog::replacement_text() const {
    return text_codec::from_qstring(replacement_box_->text(), editor_.encoding());
}

// The empty text is what makes the next find_again open the dialog.
void find_dialog::forget_last_find() {
    last_find = {};
}

void find_dialog::close_search() {
    found_at = 1;
    search_from = 1;
    finish();
}

// Goes on one character after the start of the last match, not after its end, so overlapping
// matches count: in "aaa", "aa" is found at 1 and then at 2. The search is stored in last_find
// before it runs, so F3 can repeat it even when nothing is found.
void find_dialog::find_next() {
    using namespace main_module;
    const QByteArray find = find_text();
    last_find.text = find_box_->text();
    last_find.match_case = match_case();
    last_find.finished = false;
    found_at = find_replace::search_step(editor_.text_view(), find, search_from, match_case(),
                                         editor_.encoding());
    // Must be handled before the selection below, where a position of 0 would become the offset
    // -1.
    if (found_at == 0) {
        report_finished(editor_);
        close_search();
        return;
    }
    editor_.select_range(found_at - 1, find.size());
    search_from = found_at + 1;
}

void find_dialog::report_finished(page_editor& editor) {
    using namespace main_module;
    message_box::warn(QStringLiteral("Finished searching the current page."),
                      QStringLiteral("Done"));
    editor.set_selection_start(pages().current().page_caret);
    // Makes the next find_again start at position 1 instead of after the caret just set.
    last_find.finished = true;
}

// Works out its start from the editor's selection, since no dialog is there to remember it. With a
// match selected at offset 4 the search starts at position 6, one past the match's first
// character; with a bare caret at offset 4 it starts at 5, so a match right at the caret is found.
void find_dialog::find_again(QWidget* owner, page_editor& editor) {
    using namespace main_module;
    // An empty text would match where it stands, again and again.
    if (last_find.text.isEmpty()) {
        show_over(owner, editor);
        return;
    }
    // As the dialog goes on one character after the start of the match it selected.
    const qsizetype from =
        last_find.finished ? 1
                           : editor.selection_start() + 1 + (editor.selection_length() > 0 ? 1 : 0);
    const QByteArray find = text_codec::search_bytes(last_find.text, editor.encoding());
    const qsizetype found = find_replace::search_step(editor.text_view(), find, from,
                                                      last_find.match_case, editor.encoding());
    if (found == 0) {
        report_finished(editor);
        return;
    }
    // The search has left the top again, so the next one goes on from this match.
    last_find.finished = false;
    editor.select_range(found - 1, find.size());
    editor.show_caret();
}

void find_dialog::replace_this_word() {
    using namespace main_module;
    if (editor_.selection_length() == 0) return;
    // The undo level must be taken while the old text is still in place; store_change follows once
    // the new text is there.
    undo_history::push_undo(editor_);
    editor_.replace_selection(replacement_text());
    undo_history::store_change(editor_);
    find_box_->setFocus();
}

// Begins at search_from, so after a Find Next the text before that point is left alone. The new
// text is built in full apart from the editor, which is why a refusal can return with the page
// untouched.
void find_dialog::replace_all() {
    using namespace main_module;
    const find_replace::replace_all_result run =
        find_replace::replace_all(editor_.text_view(), find_text(), replacement_text(), search_from,
                                  match_case(), find_replace::largest_page, editor_.encoding());
    if (run.result != find_replace::outcome::done) {
        message_box::warn(refusal(run.result), QStringLiteral("Find"));
        return;
    }
    undo_history::push_undo(editor_);
    if (run.count > 0) {
        editor_.set_text_bytes(run.text);
        // The caret is a position in the new text, so it is set only after that text is in the
        // editor.
        editor_.set_selection_start(run.caret);
        editor_.show_caret();
        undo_history::store_change(editor_);
    }
    replace_count += run.count;
    message_box::show_message(QStringLiteral("A total of") +
                                  text_codec::number_with_blank(replace_count) +
                                  QStringLiteral(" replacements were made."),
                              QStringLiteral("Done"), QMessageBox::Ok,
                              match_case() ? QMessageBox::Warning : QMessageBox::Information);
    close_search();
}
