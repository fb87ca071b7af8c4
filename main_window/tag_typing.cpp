/*
 * Acts on a typed or erased character in two steps: eventFilter sees the key before the editor
 * does and, with renaming on, notes the tag name at the caret; after_key, queued, runs once the
 * text has changed. after_key works in a fixed order: the partner's name, the end tag, then the
 * completion list. shown_ ties the open list to the word on the page it was made for, and
 * narrowing, accepting and closing depend on it. Questions about tags go through index(), which
 * brings the element index up to the current text first.
 */
#include "main_window/tag_typing.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QScreen>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/user_settings.h"
#include "html/element_reading.h"
#include "html/typing_context.h"
#include "kit/commands.h"
#include "main_window/tag_commands.h"
#include "text/project.h"

namespace tag_typing {

namespace {

using element_reading::element_index;
using typing_context::kind;

// Also the step of Page Up and Page Down in list_key.
constexpr int most_rows_shown = 12;

// The cast matters: std::isalnum is undefined for negative values, which bytes from 0x80 up have
// where char is signed.
bool is_name_byte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

// The name of the tag that starts at position ("<div" or "</div"): where it lies.
element_reading::range tag_name_at(QByteArrayView page, qsizetype tag_start) {
    // For "</div>" at 0 the slash moves the start to 2 and the range is 2 to 5. With no name byte
    // there, start equals end, which callers read as no name.
    qsizetype at = tag_start + 1;
    if (at < page.size() && page[at] == '/') ++at;
    qsizetype end = at;
    while (end < page.size() && is_name_byte(page[end])) ++end;
    return {at, end};
}

class typing_help : public QObject {
  public:
    typing_help(QWidget* main_window, page_editor* editor) : QObject(main_window), editor_(editor) {
        list_ = new QListWidget(main_window);
        list_->setObjectName(QStringLiteral("completion_list"));
        // Together with the two settings below, this keeps the focus in the editor while the list
        // is open, so that keys still pass through eventFilter.
        list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        list_->setAttribute(Qt::WA_ShowWithoutActivating);
        list_->setFocusPolicy(Qt::NoFocus);
        list_->setAccessibleName(QStringLiteral("Completions"));
        list_->hide();
        connect(list_, &QListWidget::itemClicked, this, [this] { accept(); });
        editor->installEventFilter(this);
        connect(editor, &page_editor::selection_moved, this, [this] { caret_moved(); });
        QSettings settings = user_settings::open();
        complete_ = settings.value(QStringLiteral("typing/complete"), true).toBool();
        close_tags_ = settings.value(QStringLiteral("typing/close_tags"), false).toBool();
        rename_partner_ = settings.value(QStringLiteral("typing/rename_partner"), false).toBool();
        commands::set_checked(QStringLiteral("completetags"), complete_);
        commands::set_checked(QStringLiteral("closetags"), close_tags_);
        commands::set_checked(QStringLiteral("renamepartner"), rename_partner_);
        commands::register_handler(QStringLiteral("completetags"), this, [this] {
            complete_ = !complete_;
            // Switching completion off also takes away a list that is open at that moment.
            if (!complete_) close_list();
            keep_switches();
        });
        commands::register_handler(QStringLiteral("closetags"), this, [this] {
            close_tags_ = !close_tags_;
            keep_switches();
        });
        commands::register_handler(QStringLiteral("renamepartner"), this, [this] {
            rename_partner_ = !rename_partner_;
            keep_switches();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != editor_ || event->type() != QEvent::KeyPress) return false;
        if (main_module::pages().tags_hidden()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The list gets the key first. A key it uses stops here: the editor never sees it and no
        // after_key is queued.
        if (list_->isVisible() && list_key(key)) return true;
        const QString text = key->text();
        // Shift is left out of the test, since capitals and many signs need it; with Ctrl, Alt or
        // Meta the key is a command, not text.
        const bool typed =
            !text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Tested by key code, because the text of these keys is a control character and fails
        // isPrint.
        const bool erased = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        if (!typed && !erased) return false;
        // Has to happen before the edit, while the two tags still have matching names and can be
        // found as a pair.
        if (rename_partner_) note_tag_name();
        // What the key typed is looked at once the editor has applied it.
        const QChar character = typed ? text.at(0) : QChar();
        QMetaObject::invokeMethod(
            this, [this, character] { after_key(character); }, Qt::QueuedConnection);
        // False lets the editor handle the key; the queued call above runs after that.
        return false;
    }

  private:
    void keep_switches() {
        commands::set_checked(QStringLiteral("completetags"), complete_);
        commands::set_checked(QStringLiteral("closetags"), close_tags_);
        commands::set_checked(QStringLiteral("renamepartner"), rename_partner_);
        QSettings settings = user_settings::open();
        settings.setValue(QStringLiteral("typing/complete"), complete_);
        settings.setValue(QStringLiteral("typing/close_tags"), close_tags_);
        settings.setValue(QStringLiteral("typing/rename_partner"), rename_partner_);
    }

    // The marks' index when there is one: its states reach wherever the caret has been.
    element_index& index() {
        // Without an index registered for this editor, the object's own index_ serves instead.
        element_index* shared = tag_commands::index_of(editor_);
        element_index& used = shared ? *shared : index_;
        used.follow(editor_->text());
        return used;
    }

    // Up, Down, the page keys, Tab, Enter and Escape belong to the list while it is shown.
    bool list_key(QKeyEvent* key) {
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int rows = list_->count();
        const int row = list_->currentRow();
        switch (key->key()) {
            case Qt::Key_Down:
                // The row stops at either end of the list instead of wrapping round.
                list_->setCurrentRow(std::min(rows - 1, row + 1));
                chosen_in_list_ = true;
                return true;
            case Qt::Key_Up:
                list_->setCurrentRow(std::max(0, row - 1));
                chosen_in_list_ = true;
                return true;
            case Qt::Key_PageDown:
                list_->setCurrentRow(std::min(rows - 1, row + most_rows_shown));
                chosen_in_list_ = true;
                return true;
            case Qt::Key_PageUp:
                list_->setCurrentRow(std::max(0, row - most_rows_shown));
                chosen_in_list_ = true;
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // A list that opened by itself at "</", a blank or a quote leaves Enter its line
                // end until a word is begun or an entry chosen in it.
                if (shown_.prefix.isEmpty() && !chosen_in_list_) {
                    // False passes Enter on to the editor, which then breaks the line as usual.
                    close_list();
                    return false;
                }
                accept();
                return true;
            // Unlike Enter, Tab accepts the current row even when no letter of the word has been
            // typed.
            case Qt::Key_Tab:
                accept();
                return true;
            case Qt::Key_Escape:
                close_list();
                return true;
            default:
                return false;
        }
    }

    // typed is null after Backspace or Delete, so an erased character can refresh or close an open
    // list but not open one. Hidden tags are tested again because this runs later than the key
    // press.
    void after_key(QChar typed) {
        if (main_module::pages().tags_hidden()) return;
        // Runs before the caret is read, since renaming a partner that lies earlier on the page
        // moves the caret.
        if (pending_rename_) follow_rename();
        const qsizetype caret = editor_->selection_start();
        if (editor_->selection_length() != 0) {
            close_list();
            return;
        }
        if (close_tags_ && typed == QLatin1Char('>')) close_tag(caret);
        update_list(typed);
    }

    // A letter that goes on with the word the list was made for: the words shown are filtered
    // again, without reading the page.
    bool narrow_list(QChar typed) {
        // A character outside ASCII is turned into a zero byte, which is no name byte, so the
        // caller reads the page afresh.
        if (!list_->isVisible() || shown_.what == kind::none || typed.isNull() ||
            !is_name_byte(char(typed.unicode() < 0x80 ? typed.unicode() : 0)))
            return false;
        const QByteArrayView page = editor_->text_view();
        const qsizetype caret = editor_->selection_start();
        // The caret must stand exactly one byte past the old word: with "di" starting at 10,
        // typing "v" puts it at 13. Anywhere else, the word shown is no longer the one being
        // typed.
        if (caret != shown_.prefix_start + shown_.prefix.size() + 1 || caret > page.size())
            return false;
        shown_.prefix = page.sliced(shown_.prefix_start, caret - shown_.prefix_start).toByteArray();
        // Character references keep their case; every other word is matched without it.
        const Qt::CaseSensitivity cased =
            shown_.what == kind::entity ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QString prefix = QString::fromLatin1(shown_.prefix);
        // Goes from the last row up, so that a removal does not shift rows still to be visited.
        // takeItem hands the item over, hence the delete.
        for (int row = list_->count() - 1; row >= 0; --row) {
            if (!list_->item(row)->text().startsWith(prefix, cased)) delete list_->takeItem(row);
        }
        if (list_->count() == 0) {
            close_list();
            // True even though the list has closed: the key is dealt with and the page is not read
            // for it.
            return true;
        }
        list_->setCurrentRow(0);
        return true;
    }

    void update_list(QChar typed) {
        if (narrow_list(typed)) return;
        const QByteArrayView page = editor_->text_view();
        const qsizetype caret = editor_->selection_start();
        const typing_context::context now = typing_context::at(index(), page, caret);
        // The list opens at a name's first letter, at "</", after a blank in a tag and at a
        // value's quote; while it is shown it follows every key.
        const bool opens = typed.isLetter() || typed == QLatin1Char('/') ||
                           (typed == QLatin1Char(' ') && now.what == kind::attribute_name) ||
                           ((typed == QLatin1Char('"') || typed == QLatin1Char('\'')) &&
                            now.what == kind::attribute_value);
        // A hidden list needs one of the opening characters; a visible one is rebuilt after other
        // keys too, Backspace included.
        if (!complete_ || now.what == kind::none || (!list_->isVisible() && !opens)) {
            close_list();
            return;
        }
        const std::vector<QByteArray> words = typing_context::candidates(index(), page, now);
        if (words.empty()) {
            close_list();
            return;
        }
        // Reset only when the list opens, so that a rebuild while it is shown does not forget that
        // the user moved in it.
        if (!list_->isVisible()) chosen_in_list_ = false;
        shown_ = now;
        list_->clear();
        for (const QByteArray& word : words) list_->addItem(QString::fromLatin1(word));
        list_->setCurrentRow(0);
        // Placed at the start of the word rather than at the caret, so the list stays put while
        // the word grows.
        const QRect at = editor_->character_rect(now.prefix_start);
        const int row_height = list_->sizeHintForRow(0);
        const int width = std::max(160, list_->sizeHintForColumn(0) + 32);
        // With rows 18 high, 40 words give 18 * 12 + 4 = 220 and the rest is scrolled; 3 words
        // give 58.
        const int height = row_height * std::min<int>(most_rows_shown, list_->count()) + 4;
        QPoint corner = at.bottomLeft() + QPoint(0, 2);
        if (const QScreen* screen = editor_->screen()) {
            const QRect room = screen->availableGeometry();
            // Without room below the line the list goes above it; the next line moves it left when
            // it would pass the right edge.
            if (corner.y() + height > room.bottom()) corner.setY(at.top() - height - 2);
            corner.setX(std::min(corner.x(), room.right() - width));
        }
        list_->setGeometry(QRect(corner, QSize(width, height)));
        list_->show();
    }

    void caret_moved() {
        if (!list_->isVisible()) return;
        const qsizetype caret = editor_->selection_start();
        // One byte past the word is allowed because a letter just typed moves the caret before
        // after_key has added it to the prefix. For "di" at 10, carets 10 to 13 keep the list and
        // 14 closes it.
        if (editor_->selection_length() != 0 || caret < shown_.prefix_start ||
            caret > shown_.prefix_start + shown_.prefix.size() + 1)
            close_list();
    }

    void close_list() {
        list_->hide();
        shown_ = {};
    }

    // The chosen word replaces what is typed of it, in one Undo level, the caret after it.
    void accept() {
        const QListWidgetItem* chosen = list_->currentItem();
        // Copied because close_list clears shown_. The list is closed before the edit so that the
        // caret moves below find it hidden.
        const typing_context::context typed = shown_;
        close_list();
        if (!chosen || typed.what == kind::none) return;
        QByteArray word = chosen->text().toLatin1();
        const qsizetype caret = editor_->selection_start();
        const QByteArrayView page = editor_->text_view();
        // An end tag is completed with its ">" unless one already stands at the caret: "</di"
        // becomes "</div>", while "</di>" gains only the missing letter.
        if (typed.what == kind::end_tag_name && (caret >= page.size() || page[caret] != '>'))
            word += '>';
        // Called before the change, to start an Undo level of its own; store_change after it
        // records the result.
        undo_history::push_undo(*editor_);
        editor_->select_range(typed.prefix_start, caret - typed.prefix_start);
        editor_->replace_selection(word);
        editor_->show_caret();
        undo_history::store_change(*editor_);
    }

    // Typing the ">" of a start tag puts its end tag after the caret, in the key's Undo level.
    void close_tag(qsizetype caret) {
        const QByteArrayView page = editor_->text_view();
        const std::string name = typing_context::element_to_close(index(), page, caret);
        if (name.empty()) return;
        // The end tag in the case the start tag was written in.
        const qsizetype tag_start = page.first(caret).lastIndexOf('<');
        const element_reading::range written = tag_name_at(page, tag_start);
        // Copied out of the page before the edit, as a view does not own its bytes.
        const QByteArray end =
            "</" + page.sliced(written.start, written.end - written.start).toByteArray() + ">";
        // after_key has made sure nothing is selected, so this inserts at the caret. There is no
        // push_undo here, which keeps the end tag in the level of the typed ">".
        editor_->replace_selection(end);
        // Back between the two tags: "<p>", caret, "</p>".
        editor_->set_selection_start(caret);
        undo_history::store_change(*editor_);
    }

    // Before a key that may change a tag's name: the partner whose name is to follow.
    void note_tag_name() {
        // Cleared first, so that each early return below leaves no rename waiting from an earlier
        // key.
        pending_rename_ = false;
        if (editor_->selection_length() != 0) return;
        const QByteArrayView page = editor_->text_view();
        const qsizetype caret = editor_->selection_start();
        // The byte before the caret is tried as well, for a caret at the very end of the page or
        // just behind a tag.
        for (const qsizetype at : {caret, caret - 1}) {
            if (at < 0 || at >= page.size()) continue;
            const element_index::token tag = index().token_at(page, at);
            if (tag.what != element_index::token::kind::start_tag &&
                tag.what != element_index::token::kind::end_tag)
                continue;
            const element_reading::range name = tag_name_at(page, tag.bytes.start);
            // In "<div class" at 0 the name is 1 to 4: carets 1 to 4 count as editing it, 5 does
            // not.
            if (caret < name.start || caret > name.end) return;
            // The search is limited; if it gives up, the key is typed without a rename.
            const element_index::pair_result pair =
                index().tag_pair_at(page, tag.bytes.start, 1024 * 1024);
            if (pair.result != element_reading::outcome::found) return;
            // The partner cannot be looked up again after the key, when the names differ, so its
            // place is kept along with the old length of the edited name.
            pending_rename_ = true;
            edited_tag_ = tag.bytes.start;
            partner_name_ = tag_name_at(page, pair.partner.start);
            edited_name_length_ = name.end - name.start;
            return;
        }
    }

    // After it: the partner takes the tag's new name, in the key's Undo level.
    void follow_rename() {
        pending_rename_ = false;
        const QByteArrayView page = editor_->text_view();
        if (edited_tag_ >= page.size()) return;
        const element_reading::range name = tag_name_at(page, edited_tag_);
        // Typing "i" after the "b" of "<b></b>" makes the name one longer, so the partner's name,
        // noted at 5 to 6, now lies at 6 to 7. A partner before the edited tag has not moved.
        const qsizetype change = (name.end - name.start) - edited_name_length_;
        element_reading::range partner = partner_name_;
        if (partner.start > edited_tag_) partner = {partner.start + change, partner.end + change};
        // A name erased completely is not passed on; the partner keeps its old one.
        if (name.end == name.start || partner.end > page.size()) return;
        const QByteArray new_name = page.sliced(name.start, name.end - name.start).toByteArray();
        // Nothing is stored when the key left the name alone, such as a blank typed right after
        // it.
        if (page.sliced(partner.start, partner.end - partner.start) == new_name) return;
        const qsizetype caret = editor_->selection_start();
        editor_->select_range(partner.start, partner.end - partner.start);
        editor_->replace_selection(new_name);
        // When the partner lies before the caret, the caret shifts by the difference in length:
        // turning "</b>" into "</bi>" lengthens the start tag by one, so the caret goes one
        // further.
        const qsizetype moved =
            partner.start < caret ? qsizetype(new_name.size()) - (partner.end - partner.start) : 0;
        editor_->set_selection_start(caret + moved);
        undo_history::store_change(*editor_);
    }

    page_editor* editor_;
    // Used only while index_of gives none for this editor.
    element_index index_;
    QListWidget* list_;
    // The word the open list completes: where it starts and what is typed of it.
    typing_context::context shown_;
    bool complete_ = true;
    bool chosen_in_list_ = false;  // an entry was moved to with the keys
    bool close_tags_ = false;
    bool rename_partner_ = false;
    bool pending_rename_ = false;
    // This, the length and the partner's range below have meaning only while pending_rename_ is
    // set.
    qsizetype edited_tag_ = 0;
    qsizetype edited_name_length_ = 0;
    element_reading::range partner_name_;
};

}  // namespace

// The pointer is not kept: as a child of main_window the object is deleted with it.
void attach(QWidget* main_window, page_editor* editor) {
    new typing_help(main_window, editor);
}

}  // namespace tag_typing
