#pragma once

// Driving the real file choosers in tests: their controls by objectName and a directory to
// start from. when_shown is the test support's, which also ends a chooser that a failed check
// left open.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "files/chooser_lists.h"
#include "files/file_chooser.h"
#include "support/test_support.h"

namespace chooser_driver {

inline directory_list* directories(QWidget* chooser) {
    return chooser->findChild<directory_list*>(QStringLiteral("Dir1"));
}
inline file_list* files(QWidget* chooser) {
    return chooser->findChild<file_list*>(QStringLiteral("File1"));
}
inline drive_list* drives(QWidget* chooser) {
    return chooser->findChild<drive_list*>(QStringLiteral("Drive1"));
}
inline QLineEdit* name_box(QWidget* chooser) {
    return chooser->findChild<QLineEdit*>(QStringLiteral("Text1"));
}
inline QComboBox* filter(QWidget* chooser) {
    return chooser->findChild<QComboBox*>(QStringLiteral("Combo1"));
}

inline void click(QWidget* chooser, const char* button) {
    chooser->findChild<QAbstractButton*>(QLatin1String(button))->click();
}

// As the user picks an entry of the filter list.
inline void pick_filter(QWidget* chooser, int index) {
    filter(chooser)->setCurrentIndex(index);
    Q_EMIT filter(chooser)->activated(index);
}

// A real double click on a listed file.
inline void double_click(QWidget* chooser, const QString& name) {
    file_list* list = files(chooser);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name + QStringLiteral(" is not listed")));
    const QPoint centre = list->visualItemRect(found.first()).center();
    // As the window system delivers it: click, press, double click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

// Lets the tests that use this namespace call it unqualified.
using test_support::when_shown;

using test_support::read_file;
using test_support::write_file;

}  // namespace chooser_driver
