/*
 * Creates, clears, renames and deletes pages and moves between them, all on the shared project
 * that pages() gives, where pages count from 1. Menu handlers, buttons and shortcuts lead to the
 * public functions; the two that ask for a name run a dialog to its end and then take the answer
 * out of it. Back, Next and the page list pass one guard before anything moves.
 */
#include "main_window/page_management.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <optional>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"
#include "text/text_codec.h"

using namespace main_module;

namespace page_management {
namespace {

// new_page_name and rename_page: a label, a name box, OK and Cancel. OK stores the typed name
// through accept_name; the name box is emptied and focused at each activation.
class page_name_dialog : public modal_dialog {
  public:
    // The strings are bare pointers, and OK's handler reads empty_name at each click, so they have
    // to outlive the dialog, as literals do.
    struct layout {
        const char* name;
        const char* caption;
        int width, height;
        QRect label, box, ok, cancel;
        const char* prompt;      // rename_page's extra line, or nullptr
        const char* empty_name;  // what OK stores for an empty box, or nullptr: the box as typed
    };

    // A prompt also changes the label, from "Page Name" to "New Page Name". It takes up 240 to 495
    // from the top, so a form with one has to start its label lower, as rename_form does at 720.
    page_name_dialog(QWidget* parent, const layout& form)
        : modal_dialog(parent, QString::fromLatin1(form.name), QString::fromLatin1(form.caption),
                       form.width, form.height) {
        if (form.prompt) {
            auto* prompt = new QLabel(QString::fromLatin1(form.prompt));
            prompt->setObjectName(QStringLiteral("Label2"));
            place(prompt, 240, 240, 4095, 255);
        }
        auto* label =
            new QLabel(form.prompt ? QStringLiteral("New Page Name") : QStringLiteral("Page Name"));
        label->setObjectName(QStringLiteral("Label1"));
        place(label, form.label.x(), form.label.y(), form.label.width(), form.label.height());
        box_ = new QLineEdit;
        box_->setObjectName(QStringLiteral("Text1"));
        place(box_, form.box.x(), form.box.y(), form.box.width(), form.box.height());
        const auto [ok, cancel] = controls::ok_cancel(
            this, QStringLiteral("Command1"), QStringLiteral("Command2"), form.ok, form.cancel);
        // The form is captured by copy, because clicks come after the constructor's reference
        // parameter is gone. Only a box without any characters counts as empty; a name of spaces
        // is stored as typed.
        connect(ok, &QPushButton::clicked, this, [this, form] {
            typed_ = form.empty_name && box_->text().isEmpty()
                         ? QString::fromLatin1(form.empty_name)
                         : box_->text();
            finish();
        });
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }

    // The name OK stored at the last showing, nothing after Cancel; clears the answer.
    std::optional<QString> take_name() { return std::exchange(typed_, std::nullopt); }

  protected:
    void activate() override {
        box_->clear();
        box_->setFocus();
    }

  private:
    QLineEdit* box_;
    // Holds a value only from OK until take_name. An empty string means OK on an empty box, which
    // is not the same as the missing value Cancel leaves.
    std::optional<QString> typed_;
};

const page_name_dialog::layout new_page_form{"new_page_name",
                                             "Please Enter The Page Name",
                                             5160,
                                             1515,
                                             QRect(240, 240, 1080, 255),
                                             QRect(1350, 240, 3585, 285),
                                             QRect(1080, 840, 1335, 375),
                                             QRect(2640, 840, 1335, 375),
                                             nullptr,
                                             nullptr};

// The replacement for an empty name has to come from the form, because rename_current_page stores
// whatever value it receives without a test.
const page_name_dialog::layout rename_form{"rename_page",
                                           "Rename Page",
                                           5265,
                                           2010,
                                           QRect(240, 720, 1575, 255),
                                           QRect(1845, 720, 3210, 285),
                                           QRect(1080, 1320, 1455, 375),
                                           QRect(2760, 1320, 1455, 375),
                                           "Please enter a new name for the page.",
                                           "Untitled"};

kept_dialog<page_name_dialog> new_page_dialog([](QWidget* parent) {
    return new page_name_dialog(parent, new_page_form);
});
kept_dialog<page_name_dialog> rename_dialog([](QWidget* parent) {
    return new page_name_dialog(parent, rename_form);
});

// The page-change guard: no page change while tags are hidden.
bool page_change_refused() {
    if (!pages().tags_hidden()) return false;
    message_box::warn(QStringLiteral("You cannot change the page when the HTML tags are hidden!"),
                      QStringLiteral("Cannot Change Page"));
    return true;
}

// page must lie between 1 and page_count(), which the callers see to: Back stops at 1, Next at the
// last page, and the list adds 1 to an existing row.
void go_to_page(int page) {
    pages().switch_to_page(page);
}

// view_pages_window: the borderless page list, closed by a double click.
class page_list_window : public QDialog {
  public:
    explicit page_list_window(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool) {
        setObjectName(QStringLiteral("view_pages_window"));
        setWindowTitle(QStringLiteral("View Page"));
        setModal(true);
        setFixedSize(twips::to_pixels(3990), twips::to_pixels(2055));
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("List1"));
        list_->setAccessibleName(QStringLiteral("Pages"));  // the window shows no label
        list_->setGeometry(twips::rect(120, 120, 3735, 1815));
        for (int page = 1; page <= pages().page_count(); ++page) list_->addItem(page_caption(page));
        // No row is current or selected at first; eventFilter and choose() tell by this that
        // nothing has been picked yet.
        list_->setCurrentRow(-1);
        list_->clearSelection();
        list_->installEventFilter(this);
        connect(list_, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The list takes the focus with its first item current but not chosen: the first arrow
    // key chooses the first (Down) or the last (Up) item instead of moving past it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::KeyPress && list_->count() > 0 &&
            list_->selectedItems().isEmpty()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                // setCurrentRow also selects the row, so the next arrow key fails the test above
                // and moves through the list as usual. With three pages, Down picks row 0 and Up
                // row 2. The key is swallowed, or the list would move once more.
                list_->setCurrentRow(key == Qt::Key_Down ? 0 : list_->count() - 1);
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    // The arrow keys choose an item in the list; Enter goes there as a double click does.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            choose();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    // Escape and a close request both arrive at reject() in a QDialog, so an empty one keeps the
    // window open.
    void reject() override {}  // no way out but a double click or Enter

  private:
    // Rows count from 0 and pages from 1, so row 2 goes to page 3. With nothing selected the
    // window just closes and the page stays. The view is asked for after the switch and may be
    // null.
    void choose() {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        if (!selected.isEmpty()) go_to_page(list_->row(selected.first()) + 1);
        accept();
        if (QWidget* shown = pages().view_widget()) shown->setFocus();
    }

    QListWidget* list_;
};

// A new empty page after the last, shown under name.
void show_new_page(const QString& name) {
    // The page limit is left to the caller. The name goes in before the switch, so that anything
    // the switch shows can already use it.
    const int page = pages().append_page();
    pages().page(page).page_name = name;
    pages().switch_to_page(page);
}

// Yes/No with an exclamation icon; No the default while the page holds unsaved changes.
bool ask_about_current_page(const QString& text, const QString& title) {
    return message_box::ask(
        text, title,
        pages().page_unsaved(pages().current_page()) ? QMessageBox::No : QMessageBox::NoButton);
}

}  // namespace

void append_untitled_page() {
    show_new_page(QStringLiteral("Untitled"));
}

void new_page_contents(page_editor& editor) {
    if (!ask_about_current_page(
            QStringLiteral("Are you sure you want to clear everything on this page?"),
            QStringLiteral("New"))) {
        return;
    }
    web_page& page = pages().current();
    // The format is reset and applied before the empty text is shown, the same order as when a
    // recovered page is taken back.
    reset_page_format(pages().current_page());
    pages().apply_page_format();
    pages().show_new_text(text_rope());
    page.page_caret = no_caret;
    page.page_temp_path = default_temp_path();
    // The history is emptied after the text is replaced, so that a step recorded on the way would
    // go too and Undo cannot bring the old text back.
    page.history.forget_redo();
    page.history.clear_silently();
    editor.setFocus();
}

// The name is asked while the page before still shows; the new page comes with it.
void add_new_page(QWidget* window) {
    // Tested before the dialog, so that nobody types a name for a page that cannot be added.
    if (pages().page_count() >= max_pages) {
        message_box::warn(QStringLiteral("A project holds at most %1 pages. Delete a page before "
                                         "adding another one.")
                              .arg(max_pages),
                          QStringLiteral("Cannot Add Page"));
        return;
    }
    new_page_dialog.exec(window);
    page_name_dialog* dialog = new_page_dialog.existing();
    // Cancel gives no value and OK on an empty box an empty string; both become "Untitled", and
    // the page is added however the dialog was closed.
    const std::optional<QString> name = dialog ? dialog->take_name() : std::nullopt;
    show_new_page(name && !name->isEmpty() ? *name : QStringLiteral("Untitled"));
    pages().show_caption(page_caption(pages().current_page(), caption_form::new_page));
}

void rename_current_page(QWidget* window) {
    rename_dialog.exec(window);
    page_name_dialog* dialog = rename_dialog.existing();
    if (const std::optional<QString> name = dialog ? dialog->take_name() : std::nullopt) {
        pages().current().page_name = *name;
        // The window's activation wrote the caption as the dialog closed, before the name.
        pages().show_caption(page_caption(pages().current_page(), caption_form::activation));
    }
}

void delete_current_page() {
    if (pages().page_count() == 1) {
        message_box::warn(QStringLiteral("You must have at least one page to work with!"),
                          QStringLiteral("Cannot Delete Current Page"));
        return;
    }
    if (!ask_about_current_page(QStringLiteral("Are you sure you want to delete this page?"),
                                QStringLiteral("Delete Current Page"))) {
        return;
    }
    // The preview copy is found by page number, so it goes before the erase. After page 2 of 3 is
    // erased, number 2 belongs to the former page 3, and the wrong copy would be deleted.
    page_files::delete_own_preview_copy(pages().current_page());
    pages().erase_page(pages().current_page());
}

void back(page_editor& editor) {
    if (page_change_refused()) return;
    // On page 1 only the focus moves. The guard comes before this test, so with hidden tags the
    // warning appears even there.
    if (pages().current_page() != 1) go_to_page(pages().current_page() - 1);
    editor.setFocus();
}

void next(page_editor& editor) {
    if (page_change_refused()) return;
    if (pages().current_page() < pages().page_count()) go_to_page(pages().current_page() + 1);
    editor.setFocus();
}

void show_page_list(QWidget* window) {
    if (page_change_refused()) return;
    page_list_window list(window);
    const QRect frame = window->frameGeometry();
    // The list's lower edge lies 450 twips above the frame's. Where 15 twips make a pixel, a frame
    // at top 100, 600 high, and a list 137 high give 100 + 600 - 137 - 30 = 533.
    list.move(frame.left() + twips::to_pixels(2678),
              frame.top() + frame.height() - list.height() - twips::to_pixels(450));
    exec_child(&list, window);
}

void register_commands(QWidget* window, page_editor* editor) {
    // The handlers hold the bare editor and window pointers, so both must live as long as a
    // command can be called.
    commands::register_handler(QStringLiteral("new"), window,
                               [editor] { new_page_contents(*editor); });
    commands::register_handler(QStringLiteral("newpage"), window,
                               [window] { add_new_page(window); });
    commands::register_handler(QStringLiteral("renamepage"), window,
                               [window] { rename_current_page(window); });
    commands::register_handler(QStringLiteral("deletepage"), window, [] { delete_current_page(); });
}

void connect_buttons(const page_controls& controls) {
    // Both pointers are copied out, because the handlers below outlive the caller's struct. With
    // window as context object, the connections end when it is destroyed.
    QWidget* window = controls.window;
    page_editor* editor = controls.editor;
    QObject::connect(controls.back, &QPushButton::clicked, window, [editor] { back(*editor); });
    QObject::connect(controls.next, &QPushButton::clicked, window, [editor] { next(*editor); });
    // Ctrl+PgUp and Ctrl+PgDn page as the buttons do, wherever the focus is in the window.
    const auto add_key = [window, editor](const char* name, Qt::Key key,
                                          void (*page)(page_editor&)) {
        auto* paging = new QAction(window);
        paging->setObjectName(QString::fromLatin1(name));
        paging->setShortcut(QKeySequence(Qt::ControlModifier | key));
        paging->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only once its action has been added to a widget; being the window's
        // child merely settles who deletes it. The action calls back or next itself, so the guard
        // holds for the keys too.
        window->addAction(paging);
        QObject::connect(paging, &QAction::triggered, window, [editor, page] { page(*editor); });
    };
    add_key("back_key", Qt::Key_PageUp, &back);
    add_key("next_key", Qt::Key_PageDown, &next);
    QObject::connect(controls.page, &QPushButton::clicked, window,
                     [window] { show_page_list(window); });
}

}  // namespace page_management
