#include "main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "browsers/browser_commands.h"
#include "browsers/browser_files.h"
#include "constructors/constructor_commands.h"
#include "core/commands.h"
#include "core/dialog_support.h"
#include "core/main_module.h"
#include "core/message_box.h"
#include "core/page_editor.h"
#include "core/tag_engine.h"
#include "core/text_codec.h"
#include "core/undo_history.h"
#include "files/disk_changes.h"
#include "files/file_commands.h"
#include "files/page_files.h"
#include "files/print_commands.h"
#include "main_window/find_commands.h"
#include "main_window/help_window.h"
#include "main_window/hide_tags.h"
#include "main_window/menu_rows.h"
#include "main_window/menu_tree.h"
#include "main_window/page_format_commands.h"
#include "main_window/page_management.h"
#include "main_window/session_end.h"
#include "main_window/splash.h"
#include "tag_dialogs/tag_dialog_commands.h"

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

void cut() {
    page_editor* editor = main_module::editor;
    QApplication::clipboard()->setText(text_codec::to_qstring(editor->selected_bytes()));
    editor->replace_selection({});
    // A change without a snapshot: what Undo stepped back from cannot come back over it.
    undo_history::forget_redo(main_module::current_page);
    undo_history::store_change();
}

void copy() {
    QApplication::clipboard()->setText(
        text_codec::to_qstring(main_module::editor->selected_bytes()));
}

void paste() {
    main_module::open_tag = text_codec::from_qstring(QApplication::clipboard()->text());
    main_module::close_tag.clear();
    wrap_tag_pair();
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
    back_ = make_button(inside, QStringLiteral("Command1"), QStringLiteral("<<  Back  <<"));
    page_ = make_button(inside, QStringLiteral("Command2"), QString());
    next_ = make_button(inside, QStringLiteral("Command3"), QStringLiteral(">>  Next  >>"));
    back_->setFont(button_font());
    next_->setFont(button_font());
    main_module::editor = editor_;
    // The hooks hold the window's controls weakly: a window that is gone shows nothing.
    main_module::set_page_caption_hook(
        [button = QPointer<QPushButton>(page_)](const QString& caption) {
            if (button) button->setText(caption);
        });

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
    menu_tree::build(first_bar_, this);
    register_commands();
    main_module::set_history_hook(
        [undo = QPointer<QAction>(commands::action(QStringLiteral("undo"))),
         redo = QPointer<QAction>(commands::action(QStringLiteral("redo")))](bool can_undo,
                                                                             bool can_redo) {
            if (undo) undo->setEnabled(can_undo);
            if (redo) redo->setEnabled(can_redo);
        });
    editor_->set_context_actions(
        {commands::action(QStringLiteral("undo")), commands::action(QStringLiteral("redo")),
         commands::action(QStringLiteral("cut")), commands::action(QStringLiteral("copy")),
         commands::action(QStringLiteral("paste")), commands::action(QStringLiteral("selectall"))});
    page_management::connect_buttons(this);

    // The width never changes; the height has a floor.
    setFixedWidth(twips::to_pixels(inside_width));
    inside->setMinimumHeight(twips::to_pixels(smallest_outer_height - decoration_height));
    resize(twips::to_pixels(inside_width),
           twips::to_pixels(inside_height) + first_bar_->sizeHint().height());
    move(twips::to_pixels(120), twips::to_pixels(1095));
    set_activation_step(this, [this] { activate(); });
    // Apart from the activation steps: a stat of each page file whenever the window comes to
    // the front.
    disk_changes::watch(this);
    inside->installEventFilter(this);
    apply_layout();
    editor_->setFocus();
}

main_window::~main_window() {
    if (main_module::editor == editor_) main_module::editor = nullptr;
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

void main_window::activate() {
    using namespace main_module;
    show_page_caption(page_caption(current_page, caption_form::activation));
    if (!splash_shown) {
        // Shown once the window is up, not from inside its show event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (main_module::splash_shown) return;
                main_module::splash_shown = true;
                splash::show_start_up(this);
                run_activation_step(this);
            },
            Qt::QueuedConnection);
    }
}

void main_window::register_commands() {
    commands::register_handler(QStringLiteral("exit"), this, [this] { close(); });
    commands::register_handler(QStringLiteral("undo"), this, [] { undo_history::undo(); });
    commands::register_handler(QStringLiteral("redo"), this, [] { undo_history::redo(); });
    commands::register_handler(QStringLiteral("selectall"), this, [this] {
        editor_->select_range(0, editor_->text_length());
        editor_->setFocus();
    });
    commands::register_handler(QStringLiteral("cut"), this, [] { cut(); });
    commands::register_handler(QStringLiteral("copy"), this, [] { copy(); });
    commands::register_handler(QStringLiteral("paste"), this, [] { paste(); });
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
    page_management::register_commands(this);
    file_commands::register_commands(this);
    print_commands::register_commands(this);
    browser_commands::register_commands(this);
    tag_dialog_commands::register_commands(this);
    constructor_commands::register_commands(this);
    hide_tags::register_commands(this);
    find_commands::register_commands(this);
    page_format_commands::register_commands(this);
    menu_tree::require_handlers();
}

void main_window::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        help_window::show_topic(this, 1);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void main_window::closeEvent(QCloseEvent* event) {
    if (!session_end::confirm_exit()) {
        event->ignore();
        return;
    }
    session_end::put_away();
    event->accept();
}
