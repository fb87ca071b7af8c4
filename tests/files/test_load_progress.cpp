// A long load of a page file: the progress box, whose Cancel leaves the page exactly as it was,
// and a load in pieces that gives the page the very bytes and state of a load in one go.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/page_editor.h"
#include "files/load_progress.h"
#include "files/page_files.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

namespace {
using test_support::write_file;

// What a load leaves of the page: its text and everything kept about it.
struct page_state {
    QByteArray shown;  // the widget's bytes
    QByteArray held;   // the editor's rope
    qsizetype caret = -1, anchor = -1;
    QString name, file, temp_path;
    page_format::encoding encoding{};
    page_format::line_end line_end{};
    int undo_depth = 0;
    bool unsaved = false;
    bool operator==(const page_state&) const = default;
};

page_state state_of(const page_editor* editor) {
    const web_page& page = pages().current();
    return {editor->text_bytes(),
            editor->text().bytes(),
            editor->caret(),
            editor->anchor(),
            page.page_name,
            page.page_file_path,
            page.page_temp_path,
            page.page_encoding,
            page.page_line_end,
            page.history.undo_depth(),
            pages().page_unsaved(pages().current_page())};
}

// Runs look on the progress box once it is shown during the load (the box lives until the
// load ends, so the look leaves it open). The watch ends with the returned timer.
std::unique_ptr<QTimer> when_box_shown(std::function<void(QProgressDialog*)> look) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QTimer* watch = timer.get();
    QObject::connect(watch, &QTimer::timeout, watch, [watch, look] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("load_progress") && widget->isVisible()) {
                watch->stop();
                auto* box = qobject_cast<QProgressDialog*>(widget);
                QVERIFY(box);
                look(box);
                return;
            }
        }
    });
    timer->start();
    return timer;
}

char* toString(const page_state& s) {
    return qstrdup(QStringLiteral("%1 bytes (%2 held), caret %3 anchor %4, \"%5\" \"%6\" \"%7\", "
                                  "encoding %8, line end %9, undo depth %10, unsaved %11")
                       .arg(s.shown.size())
                       .arg(s.held.size())
                       .arg(s.caret)
                       .arg(s.anchor)
                       .arg(s.name, s.file, s.temp_path)
                       .arg(int(s.encoding))
                       .arg(int(s.line_end))
                       .arg(s.undo_depth)
                       .arg(s.unsaved)
                       .toUtf8()
                       .constData());
}
}  // namespace

class test_load_progress : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void load_in_pieces_gives_the_same_page_data();
    void load_in_pieces_gives_the_same_page();
    void cancel_leaves_the_page_as_it_was_data();
    void cancel_leaves_the_page_as_it_was();

  private:
    std::unique_ptr<page_editor> editor_;
    QString dir_;
};

void test_load_progress::init() {
    editor_ = test_support::make_editor();
    dir_ = test_support::make_temp_dir();
}

void test_load_progress::cleanup() {
    load_progress::set_for_tests(-1, 0);
    QCOMPARE(test_support::stray_windows(), QStringList());
    editor_.reset();
}

void test_load_progress::load_in_pieces_gives_the_same_page_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray every_byte;
    for (int byte = 0; byte < 256; ++byte) every_byte += char(byte);
    QTest::newRow("every byte value") << every_byte + every_byte;
    QTest::newRow("CR LF") << QByteArray("<P>one</P>\r\n<P>two</P>\r\n\r\nend");
    QTest::newRow("LF") << QByteArray("<P>one</P>\n<P>two</P>\n\nend\n");
    QTest::newRow("CR") << QByteArray("<P>one</P>\r<P>two</P>\r\rend\r");
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\n\re\r\r\n");
    QTest::newRow("UTF-8") << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80</p>\r\n");
    QTest::newRow("8-bit") << QByteArray("<p>caf\xe9 na\xefve \xa3</p>\r\n");
    QTest::newRow("empty") << QByteArray();
}

// Pieces of 3 bytes split CR LF pairs and UTF-8 characters; the box shows at once.
void test_load_progress::load_in_pieces_gives_the_same_page() {
    QFETCH(QByteArray, bytes);
    const QString path = dir_ + QStringLiteral("/page.htm");
    write_file(path, bytes);
    const auto load = [&] {
        editor_->set_text_bytes("before the load");
        return page_files::open_into_current_page(path);
    };
    QVERIFY(load());
    const page_state in_one_go = state_of(editor_.get());
    QCOMPARE(in_one_go.shown, bytes);

    load_progress::set_for_tests(0, 3);
    bool box_shown = false;
    const auto watch = when_box_shown([&](QProgressDialog* box) {
        box_shown = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Open Web Page"));
        QVERIFY(box->labelText().contains(QStringLiteral("page.htm")));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
    });
    QVERIFY(load());
    QCOMPARE(box_shown, !bytes.isEmpty());
    QCOMPARE(state_of(editor_.get()), in_one_go);
}

void test_load_progress::cancel_leaves_the_page_as_it_was_data() {
    // The bar's first half is the file read, the second the text put into the editor.
    QTest::addColumn<int>("cancelled_at");
    QTest::newRow("while the file is read") << 0;
    QTest::newRow("while the text is put into the editor") << 600;
}

void test_load_progress::cancel_leaves_the_page_as_it_was() {
    QFETCH(int, cancelled_at);
    const QString path = dir_ + QStringLiteral("/long.htm");
    write_file(path, QByteArray(64 * 1024, 'x') + "\r\n");
    const QString own = dir_ + QStringLiteral("/own.htm");
    write_file(own, "<P>own\r\n");
    QVERIFY(page_files::open_into_current_page(own));
    editor_->select_range(2, 3);
    editor_->replace_selection("unsaved work");
    pages().current().page_text = editor_->text();
    editor_->select_range(4, 2);
    const page_state before = state_of(editor_.get());
    const text_rope shown = editor_->text();
    QVERIFY(before.unsaved);

    load_progress::set_for_tests(0, 1024);
    test_support::message_recorder recorder;
    const test_support::load_cancel cancel(cancelled_at);
    QVERIFY(!page_files::open_into_current_page(path));
    QVERIFY2(cancel.value() >= cancelled_at && cancel.value() < 1000,
             qPrintable(QString::number(cancel.value())));
    QVERIFY(recorder.boxes.isEmpty());  // nothing more is said
    QCOMPARE(state_of(editor_.get()), before);
    QVERIFY(editor_->text().same_version(shown));  // the very text, not a copy of it
}

QTEST_MAIN(test_load_progress)
#include "test_load_progress.moc"
