// Check Site in the main window: Shift+F7 lists what is wrong in the site of the open pages
// (unsaved text included), the count line says how much was read, the list sorts by page and by
// kind, and Enter on a row shows its page, opening the file as a page of its own when it is not
// open, with the reference selected.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include "editor/page_editor.h"
#include "files/page_files.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/main_window_support.h"
#include "support/test_support.h"
#include "text/project.h"

using namespace main_module;

class test_check_site : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();
    void lists_and_goes_to_rows();

  private:
    page_editor* editor() const { return window_->editor(); }
    std::unique_ptr<main_window> window_;
    std::unique_ptr<test_support::message_recorder> messages_;
};

void test_check_site::init() {
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
    messages_ = std::make_unique<test_support::message_recorder>();
    window_ = test_support::show_main_window();
    QVERIFY(window_);
}

void test_check_site::cleanup() {
    window_.reset();
    QCOMPARE(messages_->boxes.size(), 0);
    messages_.reset();
    QCOMPARE(test_support::stray_windows(), QStringList());
}

void test_check_site::lists_and_goes_to_rows() {
    const QString site = QDir::currentPath();
    QFile about(site + "/about.htm");
    QVERIFY(about.open(QIODevice::WriteOnly));
    about.write("<p>About</p>\n<img src=\"gone.png\">\n");
    about.close();
    QFile index(site + "/index.htm");
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("<a href=\"about.htm\">About</a>\n");
    index.close();
    QVERIFY(page_files::open_into_current_page(site + "/index.htm"));
    // Typed, not saved: the check reads the page as it is in the editor.
    editor()->set_selection_start(editor()->text_length());
    editor()->replace_selection("<a href=\"about.htm#team\">Team</a>\n");

    QTest::keyClick(editor(), Qt::Key_F7, Qt::ShiftModifier);
    QWidget* window = nullptr;
    QTRY_VERIFY((window = window_->findChild<QWidget*>(QStringLiteral("check_site"))) &&
                window->isVisible() &&
                !window->findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("3 references checked, 2 problems, 0 external"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("List1"));
    QAbstractItemModel* rows = list->model();
    QCOMPARE(rows->rowCount(), 2);
    const auto row_text = [rows](int row) {
        QStringList cells;
        for (int column = 0; column < 5; ++column)
            cells << rows->index(row, column).data().toString();
        return cells.join('|');
    };
    QCOMPARE(row_text(0), QStringLiteral("about.htm|2|11|Missing file|gone.png"));
    QCOMPARE(row_text(1), QStringLiteral("index.htm|2|10|Missing anchor|about.htm#team"));
    list->sortByColumn(3, Qt::DescendingOrder);  // by kind
    QCOMPARE(row_text(0), QStringLiteral("index.htm|2|10|Missing anchor|about.htm#team"));
    list->sortByColumn(0, Qt::AscendingOrder);

    // about.htm is not open: Enter opens it as a page of its own and selects the reference.
    list->setCurrentIndex(rows->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(pages().page_count(), 2);
    QCOMPARE(pages().current_page(), 2);
    QCOMPARE(editor()->selected_bytes(), QByteArray("gone.png"));
    // index.htm is open: Enter shows it again, its unsaved text kept.
    list->setCurrentIndex(rows->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(pages().current_page(), 1);
    QCOMPARE(editor()->selected_bytes(), QByteArray("about.htm#team"));
    QVERIFY(pages().page_unsaved(1));
}

QTEST_MAIN(test_check_site)
#include "test_check_site.moc"
