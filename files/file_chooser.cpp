#include "files/file_chooser.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <span>
#include <tuple>
#include <utility>

#include "files/chooser_folder.h"
#include "files/chooser_lists.h"
#include "files/file_io.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"

namespace file_chooser {
namespace {

// --- the chooser table ------------------------------------------------------------------------

struct filter_entry {
    const char* caption;
    const char* pattern;
};

constexpr filter_entry html_filters[] = {{"HTML Files (*.htm, *.html)", "*.htm;*.html"},
                                         {"All Files (*.*)", "*.*"}};
constexpr filter_entry local_filters[] = {{"All Files (*.*)", "*.*"},
                                          {"JPEG Files (*.jpg,*.jpeg)", "*.jpg;*.jpeg"},
                                          {"GIF Files (*.gif)", "*.gif"}};

struct filter_set {
    std::span<const filter_entry> entries;  // the first one is shown at first
    bool typing_applies;                    // typed text changes the pattern, not only picks
    const char* other_text_pattern;         // for a text that is no entry; nullptr: unchanged
};

enum class name_box { none, editable, project_name, browser_path };
enum class on_showing { nothing, reread, offer_page_name, empty_browser_path };
enum class single_click { nothing, name_to_box, path_to_box };
// What OK needs and what it hands on.
enum class accepts {
    selected_file,
    name_box_text,
    project_name_box_text,
    browser_path_box,
    anything
};

struct chooser_row {
    const char* name;
    const char* caption;
    const char* prompt;  // Label1, or nullptr
    const char* pattern;
    const filter_set* filters;  // Combo1, or nullptr
    name_box box;
    on_showing showing;
    single_click click;
    accepts accepted;
    const char* missing_text;
    const char* missing_title;
    bool lists_executables;
};

constexpr filter_set html_filter_set{html_filters, false, "*.*"};
constexpr filter_set local_filter_set{local_filters, true, nullptr};

// In the order of the kinds.
constexpr chooser_row rows[] = {
    {"open_dialog", "Open Web Page", "Please locate the file of the web page you want to open.",
     "*.htm;*.html;*.htm3", &html_filter_set, name_box::none, on_showing::reread,
     single_click::nothing, accepts::selected_file, "Please select a file to open.", "Select File",
     false},
    {"saveas_dialog", "Save Web Page As", nullptr, "*.htm;*.html;*.htm3", &html_filter_set,
     name_box::editable, on_showing::offer_page_name, single_click::name_to_box,
     accepts::name_box_text, "Please select a file to save in.", "Select File", false},
    {"project_open_dialog", "Open Project", "Please locate the project file you want to open.",
     "*.zkj", nullptr, name_box::none, on_showing::nothing, single_click::nothing,
     accepts::selected_file, "Please select a project file to open.", "Select File", false},
    {"project_saveas_dialog", "Save Project As", nullptr, "*.zkj", nullptr, name_box::project_name,
     on_showing::nothing, single_click::name_to_box, accepts::project_name_box_text,
     "Please select a project file to save in or enter a new filename.", "Select File", false},
    {"browser_dialog", "Locate Your Browser", nullptr, "*.exe", nullptr, name_box::browser_path,
     on_showing::empty_browser_path, single_click::path_to_box, accepts::browser_path_box,
     "Please locate the browser file.", "Locate Browser File", true},
    {"local_file", "Local File", "Please locate the file you want. ", "*.*", &local_filter_set,
     name_box::none, on_showing::reread, single_click::nothing, accepts::anything, nullptr, nullptr,
     false},
};

constexpr int kind_count = int(std::size(rows));

// --- layout, in twips -------------------------------------------------------------------------

constexpr int margin = 120;
constexpr int window_width = 6000;
constexpr int caption_height = 240;
constexpr int lists_height = 2880;  // caption and list
constexpr int row_step = 420;
constexpr int field_left = 1380;
constexpr int button_height = 375;

int lists_top(const chooser_row& row) {
    return row.prompt ? 480 : margin;
}
int rows_top(const chooser_row& row) {
    return lists_top(row) + lists_height + margin;
}
int buttons_top(const chooser_row& row) {
    return rows_top(row) + (row.filters ? row_step : 0) +
           (row.box != name_box::none ? row_step : 0) + 60;
}
int height_of(const chooser_row& row) {
    return buttons_top(row) + button_height + margin;
}

constexpr QLatin1String project_extension(".zkj");

bool ok_started_by_double_click = false;

// --- the chooser window -----------------------------------------------------------------------

class chooser_window : public modal_dialog {
  public:
    explicit chooser_window(const chooser_row& row)
        : modal_dialog(nullptr, QLatin1String(row.name), QLatin1String(row.caption), window_width,
                       height_of(row)),
          row_(row) {
        build();
    }

    ok_action on_ok;
    cancel_action on_cancel;
    ending how = ending::close_box;
    bool discard_requested = false;

  protected:
    // The refresh of each showing (the chooser opens no dialog of its own). It does not run
    // when the window becomes active again after a message box or a switch to another
    // application, so a name being typed is never replaced under the user's hands.
    void activate() override {
        switch (row_.showing) {
            case on_showing::nothing:
                break;
            case on_showing::reread:
                files_->refresh();
                break;
            case on_showing::offer_page_name:
                offer_page_file();
                name_->setFocus();
                files_->refresh();
                break;
            case on_showing::empty_browser_path:
                name_->clear();
                name_->setFocus();
                files_->refresh();
                break;
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == name_ && row_.box == name_box::project_name) guard_extension(event);
        if (filter_ && watched == filter_->lineEdit() && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        return modal_dialog::eventFilter(watched, event);
    }

  private:
    void build() {
        const int top = lists_top(row_);
        if (row_.prompt) {
            controls::label(this, QStringLiteral("Label1"), QLatin1String(row_.prompt),
                            QRect(margin, margin, window_width - 2 * margin, 255));
        }
        controls::label(this, {}, QStringLiteral("File"), QRect(margin, top, 2800, caption_height));
        files_ = new file_list;
        files_->setObjectName(QStringLiteral("File1"));
        place(files_, margin, top + caption_height, 2800, lists_height - caption_height);

        controls::label(this, {}, QStringLiteral("Directory"),
                        QRect(3060, top, 2820, caption_height));
        directories_ = new directory_list;
        directories_->setObjectName(QStringLiteral("Dir1"));
        place(directories_, 3060, top + caption_height, 2820, 1860);
        controls::label(this, {}, QStringLiteral("Drive"),
                        QRect(3060, top + 2160, 2820, caption_height));
        drives_ = new drive_list;
        drives_->setObjectName(QStringLiteral("Drive1"));
        place(drives_, 3060, top + 2400, 2820, 315);

        int row_top = rows_top(row_);
        if (row_.filters) {
            controls::row_label(this, {}, QStringLiteral("Filter"), margin, 1200,
                                QRect(field_left, row_top, 0, 315));
            filter_ = new QComboBox;
            filter_->setObjectName(QStringLiteral("Combo1"));
            filter_->setEditable(true);
            // Typed text is no entry of the list, and Enter in it chooses no file.
            filter_->setInsertPolicy(QComboBox::NoInsert);
            filter_->lineEdit()->installEventFilter(this);
            for (const filter_entry& entry : row_.filters->entries)
                filter_->addItem(QLatin1String(entry.caption));
            filter_->setCurrentIndex(0);
            place(filter_, field_left, row_top, window_width - margin - field_left, 315);
            row_top += row_step;
        }
        if (row_.box != name_box::none) {
            const bool browser = row_.box == name_box::browser_path;
            const QRect box(field_left, row_top, window_width - margin - field_left, 315);
            controls::row_label(
                this, {}, browser ? QStringLiteral("Browser Path") : QStringLiteral("File Name"),
                margin, 1200, box);
            name_ = controls::text_box(this, QStringLiteral("Text1"), box);
            name_->setReadOnly(browser);
            if (row_.box == name_box::project_name) {
                set_name_box(project_extension);
                name_->setAcceptDrops(false);
                name_->installEventFilter(this);
            }
        }

        const auto [ok_button, cancel_button] =
            controls::ok_cancel(this, QStringLiteral("Command1"), QStringLiteral("Command2"),
                                QRect(1680, buttons_top(row_), 1215, button_height),
                                QRect(3105, buttons_top(row_), 1215, button_height));
        // Local File keeps its folder and filter for the builder's next use.
        if (&row_ == &rows[int(kind::local_file)]) set_escape_button(cancel_button);

        files_->set_lists_executables(row_.lists_executables);
        files_->set_pattern(QLatin1String(row_.pattern));
        // A chooser starts in the working directory, or at home and then in the folder last
        // used after a start from the desktop menu.
        if (!directories_->set_path(chooser_folder::start_folder()))
            directories_->set_path(QStringLiteral("/"));
        files_->set_directory(directories_->path());
        drives_->set_roots(chooser_lists::volume_roots(), directories_->path());

        connect(drives_, &drive_list::drive_chosen, this, [this](const QString& root) {
            if (!directories_->set_path(root)) drives_->show_root_of(directories_->path());
        });
        connect(directories_, &directory_list::path_changed, this, [this](const QString& path) {
            files_->set_directory(path);
            drives_->show_root_of(path);
        });
        if (filter_) {
            connect(filter_, &QComboBox::activated, this,
                    [this] { apply_filter(filter_->currentText()); });
            if (row_.filters->typing_applies) {
                connect(filter_, &QComboBox::editTextChanged, this,
                        [this](const QString& text) { apply_filter(text); });
            }
        }
        connect(files_, &QListWidget::itemClicked, this, [this] { clicked_file(); });
        connect(files_, &QListWidget::itemSelectionChanged, this, [this] { clicked_file(); });
        connect(files_, &QListWidget::itemDoubleClicked, this, [this] {
            clicked_file();
            ok(true);
        });
        connect(ok_button, &QPushButton::clicked, this, [this] { ok(false); });
        connect(cancel_button, &QPushButton::clicked, this, [this] { cancel(); });
    }

    // A page with its own file is offered that file, in its directory; any other page its
    // name, in the chooser's own directory.
    void offer_page_file() {
        const int page = main_module::pages().current_page();
        const QString& own = main_module::pages().page(page).page_file_path;
        if (own.isEmpty()) {
            name_->setText(offered_page_file_name(main_module::pages().page(page).page_name));
            return;
        }
        const QFileInfo file(own);
        directories_->set_path(file.absolutePath());
        name_->setText(file.fileName());
    }

    void apply_filter(const QString& text) {
        for (const filter_entry& entry : row_.filters->entries) {
            if (text == QLatin1String(entry.caption)) {
                files_->set_pattern(QLatin1String(entry.pattern));
                return;
            }
        }
        if (row_.filters->other_text_pattern)
            files_->set_pattern(QLatin1String(row_.filters->other_text_pattern));
    }

    // The project name box starts with its caret in front of the extension, and so does a
    // name put in by a click in the file list.
    void set_name_box(const QString& text) {
        name_->setText(text);
        if (row_.box == name_box::project_name) name_->setCursorPosition(0);
    }

    void clicked_file() {
        const QString name = files_->selected_name();
        if (name.isEmpty()) return;
        switch (row_.click) {
            case single_click::nothing:
                break;
            case single_click::name_to_box:
                set_name_box(name);
                break;
            case single_click::path_to_box:
                name_->setText(file_io::join_path(files_->directory(), name));
                break;
        }
    }

    // The extension guard: the last four characters of the project name box cannot be typed
    // over or erased. A key going down and a click decide by "caret at or behind the
    // extension"; a character key (Backspace among them) then decides again by "caret behind
    // the start of the extension", and that decision is in force when the character is applied.
    // It guards an extension only: a text that no longer ends in ".zkj" (the user typed over
    // it) is edited as typed, so the box never locks up and the name is never cut.
    void guard_extension(QEvent* event) {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonRelease && type != QEvent::KeyPress) return;
        const QString text = name_->text();
        if (!text.endsWith(project_extension, Qt::CaseInsensitive)) {
            name_->setReadOnly(false);
            return;
        }
        const qsizetype length = text.size();
        const qsizetype start =
            name_->hasSelectedText() ? name_->selectionStart() : name_->cursorPosition();
        if (type == QEvent::MouseButtonRelease) {
            name_->setReadOnly(start >= length - 4);
        } else {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool character = key->key() == Qt::Key_Backspace ||
                                   (key->key() != Qt::Key_Delete && !key->text().isEmpty() &&
                                    key->text().front() != QChar(0x7f));
            name_->setReadOnly(character ? start > length - 4 : start >= length - 4);
        }
    }

    void warn_missing(const char* text, const char* title) {
        message_box::warn(QLatin1String(text), title ? QLatin1String(title) : QString());
    }

    // A name typed as a whole path, from the root or from the home folder ("~/"), is used as it
    // stands and names the file by its last part; any other name is taken in the chosen folder,
    // as typed.
    static std::pair<QString, QString> typed_path(const QString& directory, const QString& typed) {
        QString path;
        if (typed.startsWith(QLatin1Char('/'))) {
            path = typed;
        } else if (typed.startsWith(QLatin1String("~/"))) {
            // The home folder's own bytes, as every other name is turned back into bytes.
            const QByteArray home = qgetenv("HOME");
            path = file_io::join_path(
                home.isEmpty() ? QDir::homePath() : file_io::decode_name(home), typed.mid(2));
        } else {
            return {file_io::join_path(directory, typed), typed};
        }
        return {path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)};
    }

    void ok(bool double_click) {
        const QString selected = files_->selected_name();
        QString path;
        QString name;
        switch (row_.accepted) {
            case accepts::selected_file:
                if (selected.isEmpty()) return warn_missing(row_.missing_text, row_.missing_title);
                // The file list follows the directory list, so both name the same directory.
                path = file_io::join_path(files_->directory(), selected);
                name = selected;
                break;
            case accepts::name_box_text:
                if (name_->text().isEmpty())
                    return warn_missing(row_.missing_text, row_.missing_title);
                std::tie(path, name) = typed_path(directories_->path(), name_->text());
                break;
            case accepts::project_name_box_text:
                if (name_->text().isEmpty())
                    return warn_missing(row_.missing_text, row_.missing_title);
                if (name_->text() == project_extension)
                    return warn_missing("Please enter a filename for your project.", nullptr);
                std::tie(path, name) = typed_path(directories_->path(), name_->text());
                break;
            case accepts::browser_path_box:
                if (selected.isEmpty()) return warn_missing(row_.missing_text, row_.missing_title);
                path = name_->text();
                name = selected;
                break;
            case accepts::anything:
                path = file_io::join_path(files_->directory(), selected);
                name = selected;
                break;
        }

        ok_outcome outcome = ok_outcome::hide;
        if (on_ok) {
            ok_started_by_double_click = double_click;
            outcome = on_ok(path, name);
            ok_started_by_double_click = false;
        }
        if (outcome != ok_outcome::stay) chooser_folder::used(directories_->path());
        switch (outcome) {
            case ok_outcome::stay:
                return;
            case ok_outcome::load_error:
                // After OK the next showing starts afresh; a double click only hides.
                discard_requested = !double_click;
                break;
            case ok_outcome::hide:
                break;
        }
        how = ending::ok;
        finish();
    }

    void cancel() {
        if (on_cancel) on_cancel();
        how = ending::cancel;
        finish();
    }

    const chooser_row& row_;
    file_list* files_ = nullptr;
    directory_list* directories_ = nullptr;
    drive_list* drives_ = nullptr;
    QComboBox* filter_ = nullptr;
    QLineEdit* name_ = nullptr;
};

using kept_chooser = kept_dialog<chooser_window>;

std::array<kept_chooser, kind_count>& kept_choosers() {
    static std::array<kept_chooser, kind_count> kept = [] {
        auto make = [](int index) {
            return kept_chooser([index](QWidget*) { return new chooser_window(rows[index]); });
        };
        return std::array<kept_chooser, kind_count>{make(0), make(1), make(2),
                                                    make(3), make(4), make(5)};
    }();
    return kept;
}

}  // namespace

ending show(kind which, QWidget* owner, ok_action on_ok, cancel_action on_cancel) {
    kept_chooser& kept = kept_choosers()[int(which)];
    QPointer<chooser_window> window = &kept.get(owner);
    // Owned by the owner's window while shown, and by the main window between showings: a
    // chooser outlives a discarded owner and goes with the main window.
    window->setParent(owner ? owner->window() : nullptr, window->windowFlags());
    window->on_ok = std::move(on_ok);
    window->on_cancel = std::move(on_cancel);
    window->how = ending::close_box;
    window->discard_requested = false;

    kept.exec(owner);

    if (!window) return ending::close_box;
    const ending how = window->how;
    window->on_ok = {};
    window->on_cancel = {};
    if (window->discard_requested) {
        kept.discard();
    } else {
        window->setParent(outermost_window(owner), window->windowFlags());
    }
    return how;
}

bool ok_by_double_click() {
    return ok_started_by_double_click;
}

QWidget* existing(kind which) {
    return kept_choosers()[int(which)].existing();
}

QString offered_page_file_name(const QString& page_name) {
    if (page_name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        page_name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        return page_name;
    }
    return page_name + QStringLiteral(".htm");
}

}  // namespace file_chooser
