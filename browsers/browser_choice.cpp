/*
 * Changes the session's browser arrays and default, and turns a pick in the file chooser into such
 * a change. A pick runs from show_browser_dialog through its callback to browser_dialog_ok and
 * add_browser, whose add_result decides the message shown, whether the chooser stays open and how
 * its end is reported. Adding, choosing and deleting change the values in memory first and then
 * write the default record, because that write takes its bytes from them.
 */
#include "browsers/browser_choice.h"

#include <QFile>

#include "browsers/browser_files.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "text/project.h"

using namespace main_module;
using namespace browser_files;

namespace browser_choice {
namespace {

void store_default() {
    file_io::write_result written;
    {
        busy_pointer busy;
        written = browser_files::write_default_record();
    }
    if (!written) browser_files::report_not_saved(browser_file_path, written.error);
}

}  // namespace

add_result add_browser(const QByteArray& name, const QByteArray& path) {
    if (browser_count >= max_browsers) return add_result::list_full;
    // Both refusals come before the first change, so neither leaves a half-added entry. The size
    // is counted in encoded bytes: a path of 100 bytes still fits, one of 101 does not.
    if (path.size() > browser_files::list_path_width) return add_result::path_too_long;
    // Raising the count first makes it the index of the new 1-based slot: with 3 listed, the
    // browser goes into slot 4. A failed write below does not take the entry back.
    ++browser_count;
    browser_name[browser_count] = name;
    browser_path[browser_count] = path;
    default_browser_name = name;
    default_browser_path = path;
    file_io::write_result written;
    {
        busy_pointer busy;
        written = browser_files::write_default_record();
    }
    if (!written) {
        browser_files::report_not_saved(browser_file_path, written.error);
        return add_result::not_saved;
    }
    return add_result::added;
}

void make_default(int slot) {
    if (slot < 1 || slot > browser_count) return;
    default_browser_name = browser_name[slot];
    default_browser_path = browser_path[slot];
    store_default();
}

void delete_browser(int slot) {
    const int count = browser_count;
    if (slot < 1 || slot > count) return;
    // The neighbour is read before the entries shift. With 3 listed, deleting 2 makes the old slot
    // 3 the default, and deleting 3 makes slot 2 the default; deleting a sole browser gives 0, so
    // both default fields become empty.
    const int neighbour = slot < count ? slot + 1 : slot - 1;
    default_browser_name = neighbour >= 1 ? browser_name[neighbour] : QByteArray();
    default_browser_path = neighbour >= 1 ? browser_path[neighbour] : QByteArray();
    for (int n = slot; n < count; ++n) {
        browser_name[n] = browser_name[n + 1];
        browser_path[n] = browser_path[n + 1];
    }
    // The shift leaves a second copy of the last entry in this slot, or the deleted entry itself
    // when it was the last.
    browser_name[count].clear();
    browser_path[count].clear();
    browser_count = count - 1;
    store_default();
}

bool refuse_when_full() {
    if (browser_count < max_browsers) return false;
    message_box::warn(QStringLiteral("The list already holds 20 browsers, the most it can hold. "
                                     "Please delete a browser before you add another."),
                      QStringLiteral("Browser List Full"));
    return true;
}

add_result browser_dialog_ok(const QString& path, const QString& name) {
    const add_result result = add_browser(QFile::encodeName(name), QFile::encodeName(path));
    switch (result) {
        case add_result::added:
            message_box::inform(QStringLiteral("You have just selected \"") + name +
                                    QStringLiteral("\" as your new default browser."),
                                QStringLiteral("New Default Browser Selected"));
            break;
        case add_result::not_saved:
            break;
        case add_result::list_full:
            refuse_when_full();
            break;
        case add_result::path_too_long:
            message_box::warn(QStringLiteral("The path of \"") + name +
                                  QStringLiteral("\" is longer than 100 characters, so it cannot "
                                                 "be kept in the browser list. Please choose a "
                                                 "browser whose path is shorter."),
                              QStringLiteral("Browser Path Too Long"));
            break;
    }
    return result;
}

chooser_end show_browser_dialog(QWidget* owner) {
    bool refused = false;
    const file_chooser::ending how =
        file_chooser::show(file_chooser::kind::browser_dialog, owner,
                           [&refused](const QString& path, const QString& name) {
                               const add_result result = browser_dialog_ok(path, name);
                               if (result == add_result::path_too_long)
                                   return file_chooser::ok_outcome::stay;
                               // A full list also closes the chooser with the ending ok, so this
                               // flag lets the switch below report it as cancelled. not_saved
                               // leaves it false and counts as chosen, since the browser is
                               // listed.
                               refused = result == add_result::list_full;
                               return file_chooser::ok_outcome::hide;
                           });
    switch (how) {
        case file_chooser::ending::ok:
            return refused ? chooser_end::cancelled : chooser_end::chosen;
        case file_chooser::ending::cancel:
            return chooser_end::cancelled;
        case file_chooser::ending::close_box:
            break;
    }
    return chooser_end::closed_by_box;
}

}  // namespace browser_choice
