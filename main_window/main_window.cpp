#include "main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "browsers/browser_commands.h"
#include "browsers/browser_files.h"
#include "constructors/constructor_commands.h"
#include "editor/editor_accessibility.h"
#include "editor/page_editor.h"
#include "editor/tag_engine.h"
#include "editor/undo_history.h"
#include "files/disk_changes.h"
#include "files/file_commands.h"
#include "files/page_files.h"
#include "files/print_commands.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "main_window/check_site_window.h"
#include "main_window/file_drops.h"
#include "main_window/find_commands.h"
#include "main_window/find_in_project_window.h"
#include "main_window/help_window.h"
#include "main_window/hide_tags.h"
#include "main_window/keeping_notice.h"
#include "main_window/line_commands.h"
#include "main_window/menu_rows.h"
#include "main_window/menu_tree.h"
#include "main_window/page_format_commands.h"
#include "main_window/page_management.h"
#include "main_window/session_end.h"
#include "main_window/splash.h"
#include "main_window/tag_commands.h"
#include "main_window/tag_typing.h"
#include "main_window/view_commands.h"
#include "tag_dialogs/tag_dialog_commands.h"
#include "text/project.h"
#include "text/text_codec.h"

// The icon, the splash picture and the help page live in the library's resources.
static void load_resources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

// The window's measures, in twips.
constexpr int inside_width = 9270;
constexpr int inside_height = 5595;
constexpr int decoration_height = 920;  // title bar, menu bar and borders of the outer height
constexpr int smallest_outer_height = 2000;

QFont button_font() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    return font;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Other programs get the text as the page reads; an 8-bit page's own bytes go along, so that
// text cut or copied from such a page is pasted into one as the same bytes (a Windows-1252
// character handed out has no Latin-1 byte and would come back as a character reference).
const QString eight_bit_bytes_format = QStringLiteral("application/x-elvarin-8-bit-text");

void put_on_clipboard(const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setText(text_codec::to_qstring(bytes, main_module::pages().current().page_encoding));
    if (main_module::pages().current().page_encoding == page_format::encoding::eight_bit)
        data->setData(eight_bit_bytes_format, bytes);
    QApplication::clipboard()->setMimeData(data);
}

QByteArray clipboard_bytes() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return {};
    const bool eight_bit =
        main_module::pages().current().page_encoding == page_format::encoding::eight_bit;
    if (eight_bit && data->hasFormat(eight_bit_bytes_format)) {
        const QByteArray bytes = data->data(eight_bit_bytes_format);
        if (text_codec::to_qstring(bytes, main_module::pages().current().page_encoding) ==
            data->text())
            return bytes;
    }
    return text_codec::from_qstring(data->text(), main_module::pages().current().page_encoding);
}

void cut(page_editor& editor) {
    put_on_clipboard(editor.selected_bytes());
    editor.replace_selection({});
    // A change without a snapshot: what Undo stepped back from cannot come back over it.
    main_module::pages().current().history.forget_redo();
    undo_history::store_change(editor);
}

void copy(page_editor& editor) {
    put_on_clipboard(editor.selected_bytes());
}

void paste(page_editor& editor) {
    wrap_tag_pair(editor, clipboard_bytes(), {});
}

}  // namespace

main_window::main_window(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint) {
    load_resources();
    setObjectName(QStringLiteral("Main_Window"));
    setWindowTitle(QStringLiteral("Elvarin HTML Editor"));
    setWindowIcon(QIcon(QStringLiteral(":/elvarin/icon.svg")));

    auto* inside = new QWidget(this);
    inside->setObjectName(QStringLiteral("inside"));
    inside->setAutoFillBackground(true);
    QPalette grey = inside->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    inside->setPalette(grey);
    setCentralWidget(inside);

    editor_ = new page_editor(inside);
    editor_accessibility::attach(editor_);
    undo_history::follow(*editor_);
    back_ = make_button(inside, QStringLiteral("Command1"), QStringLiteral("<<  Back  <<"));
    page_ = make_button(inside, QStringLiteral("Command2"), QString());
    next_ = make_button(inside, QStringLiteral("Command3"), QStringLiteral(">>  Next  >>"));
    back_->setFont(button_font());
    next_->setFont(button_font());
    main_module::pages().set_view(editor_);
    connect(&main_module::pages(), &main_module::project::caption_shown, page_,
            &QPushButton::setText);

    auto* bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("menu_bars"));
    auto* rows = new QVBoxLayout(bars);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The menus stay in the window, whose measures count them in, also on desktops that
    // would take them into a panel; and the bars start without asking for one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    auto* first_row = new menu_row(bars);
    auto* second_row = new menu_row(bars);
    menu_row::link(first_row, second_row);
    first_bar_ = first_row;
    first_bar_->setObjectName(QStringLiteral("menu_bar"));
    second_bar_ = second_row;
    second_bar_->setObjectName(QStringLiteral("menu_bar_continued"));
    second_bar_->hide();
    rows->addWidget(first_bar_);
    rows->addWidget(second_bar_);
    setMenuWidget(bars);
    menu_tree::build(first_bar_, this, editor_);
    register_commands();
    connect(&main_module::pages(), &main_module::project::page_state_changed, this,
            &main_window::update_page_entries);
    update_page_entries();
    editor_->set_context_actions(
        {commands::action(QStringLiteral("undo")), commands::action(QStringLiteral("redo")),
         commands::action(QStringLiteral("cut")), commands::action(QStringLiteral("copy")),
         commands::action(QStringLiteral("paste")), commands::action(QStringLiteral("selectall"))});
    page_management::connect_buttons({this, editor_, back_, page_, next_});
    keeping_notice::attach(editor_);

    // The width never changes; the height has a floor.
    setFixedWidth(twips::to_pixels(inside_width));
    inside->setMinimumHeight(twips::to_pixels(smallest_outer_height - decoration_height));
    resize(twips::to_pixels(inside_width),
           twips::to_pixels(inside_height) + first_bar_->sizeHint().height());
    move(twips::to_pixels(120), twips::to_pixels(1095));
    set_activation_step(this, [this] { activate(); });
    // F10 takes the keyboard to the menu bar, opening its first menu.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [first_row] { first_row->open_first_menu(); });
    // Files dropped from a file manager open; the editor itself refuses every drop, so a drop
    // over it comes here.
    setAcceptDrops(true);
    // Apart from the activation steps: a stat of each page file whenever the window comes to
    // the front.
    disk_changes::watch(this);
    inside->installEventFilter(this);
    apply_layout();
    editor_->setFocus();
}

main_window::~main_window() {
    if (main_module::pages().view() == editor_) main_module::pages().set_view(nullptr);
}

main_window::layout main_window::layout_for_height(int outer_height_twips) {
    const int height = std::max(outer_height_twips, smallest_outer_height);
    return {height, height - 1460, height - 1370};
}

void main_window::apply_layout() {
    const int outer = twips::from_pixels(centralWidget()->height()) + decoration_height;
    const layout sizes = layout_for_height(outer);
    editor_->setGeometry(0, 0, twips::to_pixels(9255), twips::to_pixels(sizes.text_height));
    const int top = twips::to_pixels(sizes.buttons_top);
    back_->setGeometry(0, top, twips::to_pixels(2415), twips::to_pixels(375));
    page_->setGeometry(twips::to_pixels(2400), top, twips::to_pixels(4455), twips::to_pixels(375));
    next_->setGeometry(twips::to_pixels(6840), top, twips::to_pixels(2415), twips::to_pixels(375));
}

void main_window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!isMinimized()) apply_layout();
}

// The inside also changes size when the menu bar takes a second row.
bool main_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize && !isMinimized()) {
        apply_layout();
    }
    return QMainWindow::eventFilter(watched, event);
}

void main_window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    wrap_menu_bar();
}

// The bar's entries that do not fit the window's width go on in a second row, in order, as
// the entries of a menu bar wrap when the window is too narrow for them.
void main_window::wrap_menu_bar() {
    const QList<QAction*> moved = second_bar_->actions();
    for (QAction* entry : moved) {
        second_bar_->removeAction(entry);
        first_bar_->addAction(entry);
    }
    first_bar_->setFixedWidth(width());
    const int room = width() - style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent) - 4;
    QList<QAction*> overflow;
    for (QAction* entry : first_bar_->actions()) {
        if (!overflow.isEmpty() || first_bar_->actionGeometry(entry).right() > room) {
            overflow.append(entry);
        }
    }
    const bool fits =
        overflow.isEmpty() ||
        first_bar_->actionGeometry(first_bar_->actions().constLast()).right() < width();
    first_bar_->setMinimumWidth(0);
    first_bar_->setMaximumWidth(QWIDGETSIZE_MAX);
    if (fits) {
        second_bar_->hide();
        return;
    }
    for (QAction* entry : overflow) {
        first_bar_->removeAction(entry);
        second_bar_->addAction(entry);
    }
    if (!second_bar_->isVisible()) {
        // The window grows by the second row, so the inside keeps its size.
        second_bar_->show();
        resize(width(), height() + second_bar_->sizeHint().height());
    }
}

// The entries that show the current page's state: Undo and Redo, and its encoding and line end.
void main_window::update_page_entries() {
    using page_format::encoding;
    using page_format::line_end;
    main_module::web_page& page = main_module::pages().current();
    const auto set = [](const char* name, auto&& apply) {
        if (QAction* entry = commands::action(QString::fromLatin1(name))) apply(entry);
    };
    // Neither does anything while the tags are hidden.
    const bool editable = !main_module::pages().tags_hidden();
    set("undo", [&](QAction* entry) { entry->setEnabled(editable && page.history.can_undo()); });
    set("redo", [&](QAction* entry) { entry->setEnabled(editable && page.history.can_redo()); });
    const auto check = [&](const char* name, bool checked) {
        set(name, [checked](QAction* entry) { entry->setChecked(checked); });
    };
    check("eightbit", page.page_encoding == encoding::eight_bit);
    check("utf8", page.page_encoding == encoding::utf8);
    check("crlfends", page.page_line_end == line_end::cr_lf);
    check("lfends", page.page_line_end == line_end::lf);
    check("crends", page.page_line_end == line_end::cr);
}

void main_window::activate() {
    using namespace main_module;
    pages().show_caption(page_caption(pages().current_page(), caption_form::activation));
    // However a dialog was opened (a menu, a title of the menu bar by keyboard, a shortcut),
    // the keys typed after it has closed go to the editor, after the caret keystrokes it
    // queued.
    editor_->setFocus();
    if (!splash::start_up_shown) {
        // Shown once the window is up, not from inside its show event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (splash::start_up_shown) return;
                splash::start_up_shown = true;
                splash::show_start_up(this);
                run_activation_step(this);
            },
            Qt::QueuedConnection);
    }
}

void main_window::register_commands() {
    commands::register_handler(QStringLiteral("exit"), this, [this] { close(); });
    commands::register_handler(QStringLiteral("undo"), this,
                               [this] { undo_history::undo(*editor_); });
    commands::register_handler(QStringLiteral("redo"), this,
                               [this] { undo_history::redo(*editor_); });
    commands::register_handler(QStringLiteral("selectall"), this, [this] {
        editor_->select_range(0, editor_->text_length());
        editor_->setFocus();
    });
    commands::register_handler(QStringLiteral("cut"), this, [this] { cut(*editor_); });
    commands::register_handler(QStringLiteral("copy"), this, [this] { copy(*editor_); });
    commands::register_handler(QStringLiteral("paste"), this, [this] { paste(*editor_); });
    commands::register_handler(QStringLiteral("helptopics"), this, [this] {
        QCoreApplication::postEvent(this,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        QCoreApplication::postEvent(this,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
    });
    commands::register_handler(QStringLiteral("about"), this, [this] { splash::show_about(this); });
    if (QMenu* file = findChild<QMenu*>(QStringLiteral("file"))) {
        connect(file, &QMenu::aboutToShow, this, [] { hide_tags::file_menu_opened(); });
    }
    page_management::register_commands(this, editor_);
    file_commands::register_commands(this);
    print_commands::register_commands(this);
    browser_commands::register_commands(this);
    tag_dialog_commands::register_commands(this, editor_);
    constructor_commands::register_commands(this, editor_);
    hide_tags::register_commands(this, editor_);
    find_commands::register_commands(this, editor_);
    find_in_project_window::register_command(this, editor_);
    page_format_commands::register_commands(this, editor_);
    view_commands::register_commands(this, editor_);
    tag_commands::register_commands(this, editor_);
    line_commands::register_commands(this, editor_);
    tag_typing::attach(this, editor_);
    check_site::register_commands(this, editor_);
    menu_tree::require_handlers();
}

void main_window::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        help_window::show_topic(this, 1);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void main_window::dragEnterEvent(QDragEnterEvent* event) {
    file_drops::follow_drag(event);
}

void main_window::dragMoveEvent(QDragMoveEvent* event) {
    file_drops::follow_drag(event);
}

void main_window::dropEvent(QDropEvent* event) {
    file_drops::drop(event, this);
}

void main_window::closeEvent(QCloseEvent* event) {
    if (!session_end::confirm_exit()) {
        event->ignore();
        return;
    }
    session_end::put_away();
    event->accept();
}
