#include "support/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor/editor_accessibility.h"
#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "files/file_identity.h"
#include "kit/commands.h"
#include "kit/dialog_support.h"
#include "text/project.h"

namespace {

// Every test runs the editor with its self-check: a rope that differs from the widget, or a
// change the widget makes by itself, ends the test at the input event that caused it.
const bool editor_self_checked = [] {
    page_editor::set_self_check(true);
    return true;
}();

}  // namespace

namespace test_support {
namespace {

// No test reads or writes the user's own settings or data: the recent files, the desktop
// folder and everything else under the XDG folders go to a folder of the test process's own,
// removed when it ends. Set before main() runs, so before Qt first reads them. A test's own
// child processes (started from the same binary) share the folders of their parent.
[[maybe_unused]] const bool home_set_apart = [] {
    if (qEnvironmentVariableIsSet("ELVARIN_TEST_HOME")) return true;
    static QTemporaryDir home;
    qputenv("ELVARIN_TEST_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + QStringLiteral("/state")));
    return true;
}();

// Under the tests a command name without a handler stops the test, in every build type.
const bool strict_commands = [] {
    commands::set_strict(true);
    return true;
}();

}  // namespace

message_recorder::message_recorder() {
    message_box::set_responder([this](const message_box::request& box) {
        boxes.append(box);
        if (!answers.isEmpty()) return answers.takeFirst();
        return (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

message_recorder::~message_recorder() {
    message_box::set_responder({});
}

void run_queued_events() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

namespace {

// A window that a when_shown waits for.
struct awaited_window {
    QString name;
    QString test;  // the test function that waits for it
    QTimer* timer;
};

// Defined before the check below, which reads it when the process ends.
std::vector<std::shared_ptr<awaited_window>> awaited_windows;

std::vector<std::shared_ptr<awaited_window>>& awaited() {
    return awaited_windows;
}

void stop_waiting(const std::shared_ptr<awaited_window>& window) {
    std::erase(awaited(), window);
    window->timer->stop();
    window->timer->deleteLater();
}

// Ends a window that a when_shown action left open, so that no modal loop waits for ever.
void end_window(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->done(QDialog::Rejected);
    } else {
        window->close();
    }
}

// Ends the test process at once: for a test that cannot run as it was asked to.
[[noreturn]] void stop_the_test(const QString& why) {
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(1);
}

QString never_shown(const awaited_window& window) {
    return QStringLiteral("%1 (awaited in %2) was never shown").arg(window.name, window.test);
}

// A wait still open when the process ends: its test cannot have passed.
struct open_waits_check {
    ~open_waits_check() {
        if (awaited().empty()) return;
        for (const auto& window : awaited())
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(never_shown(*window)));
        std::fflush(stderr);
        std::_Exit(1);
    }
} open_waits;

}  // namespace

void when_shown(const QString& name, std::function<void(QWidget*)> action, int timeout_ms) {
    auto window = std::make_shared<awaited_window>(
        awaited_window{name, QString::fromLatin1(QTest::currentTestFunction()), new QTimer});
    awaited().push_back(window);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QTimer* timer = window->timer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [window, action, started, timeout_ms] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == window->name && widget->isVisible()) {
                stop_waiting(window);
                QPointer<QWidget> shown(widget);
                action(widget);
                if (shown && shown->isVisible()) {
                    end_window(shown);
                    if (QTest::currentTestFunction() && !QTest::currentTestFailed()) {
                        const QString left =
                            QStringLiteral("%1 was left open by its action").arg(window->name);
                        QTest::qFail(qPrintable(left), __FILE__, __LINE__);
                    }
                }
                return;
            }
        }
        if (started->elapsed() > timeout_ms) {
            stop_waiting(window);
            if (QTest::currentTestFunction()) {
                QTest::qFail(qPrintable(never_shown(*window)), __FILE__, __LINE__);
            }
            if (QWidget* modal = QApplication::activeModalWidget()) end_window(modal);
        }
    });
    timer->start();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void start_fresh() {
    discard_kept_dialogs();
    main_module::pages().reset();
}

std::unique_ptr<page_editor> make_editor() {
    start_fresh();
    auto editor = std::make_unique<page_editor>();
    editor_accessibility::attach(editor.get());
    undo_history::follow(*editor);
    main_module::pages().set_view(editor.get());
    return editor;
}

bool wait_for_focus(QWidget* widget, int timeout_ms) {
    return QTest::qWaitFor(
        [widget] { return widget->window()->isActiveWindow() && widget->hasFocus(); }, timeout_ms);
}

load_cancel::load_cancel(int at_value) : watch_(std::make_unique<QTimer>()) {
    watch_->setInterval(0);
    QObject::connect(watch_.get(), &QTimer::timeout, watch_.get(), [this, at_value] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QProgressDialog*>(widget);
            if (!box || box->objectName() != QLatin1String("load_progress") || !box->isVisible() ||
                box->value() < at_value) {
                continue;
            }
            watch_->stop();
            value_ = box->value();
            title_ = box->windowTitle();
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
            return;
        }
    });
    watch_->start();
}

load_cancel::~load_cancel() = default;

bool focus(QWidget* widget, int timeout_ms) {
    QWidget* window = widget->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, timeout_ms)) return false;
    }
    widget->setFocus();
    return wait_for_focus(widget, timeout_ms);
}

void type_text(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void press_key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QString text;
    if (key == Qt::Key_Backspace) text = QStringLiteral("\b");
    if (key == Qt::Key_Return) text = QStringLiteral("\r");
    if (key == Qt::Key_Delete) text = QString(QChar(0x7f));
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

QStringList stray_windows(const QStringList& allowed) {
    QStringList stray;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !allowed.contains(widget->objectName())) {
            stray << widget->objectName();
        }
    }
    const auto open = awaited();
    for (const auto& window : open) {
        stray << never_shown(*window);
        stop_waiting(window);
    }
    return stray;
}

quint32 random_seed(const char* variable) {
    quint32 seed = 0;
    if (qEnvironmentVariableIsSet(variable)) {
        bool readable = false;
        seed = qEnvironmentVariable(variable).trimmed().toUInt(&readable);
        if (!readable) {
            stop_the_test(QStringLiteral("%1=%2 is no seed (a whole number from 0 to 4294967295)")
                              .arg(QLatin1String(variable), qEnvironmentVariable(variable)));
        }
    } else {
        seed = QRandomGenerator::global()->generate();
    }
    qInfo("seed %u (%s=%u replays it)", seed, variable, seed);
    return seed;
}

int environment_count(const char* variable, int otherwise) {
    if (!qEnvironmentVariableIsSet(variable)) return otherwise;
    bool readable = false;
    const int count = qEnvironmentVariable(variable).trimmed().toInt(&readable);
    if (!readable || count < 0) {
        stop_the_test(QStringLiteral("%1=%2 is no count (a whole number from 0)")
                          .arg(QLatin1String(variable), qEnvironmentVariable(variable)));
    }
    return count;
}

QString make_temp_dir() {
    // Owned here so that they are removed when the test process ends.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

void take_own_file(int page, const QString& path) {
    main_module::web_page& taking = main_module::pages().page(page);
    taking.page_file_path = path;
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    taking.page_file_identity.as_loaded = file_identity::state_of(path, bytes);
}

}  // namespace test_support
