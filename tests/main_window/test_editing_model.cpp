// A model-based test of the editing core: random sequences of typing, Backspace, Delete,
// arrows, tag commands with and without a selection, Cut, Undo, and page adds, deletes and
// moves, run against the real editor and against a plain model of pages, carets and undo
// levels written here from scratch. After every step both must agree exactly.
//
// ELVARIN_MODEL_SEED=<n> replays one run; ELVARIN_MODEL_STEPS=<n> makes it longer.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include "editor/page_editor.h"
#include "kit/commands.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "support/test_support.h"
#include "text/project.h"

namespace {

// One page as the model holds it. Undo levels count from 1, so slot 0 is never written. Depth
// stays between 1 and 20, which keeps every index used within the arrays.
struct model_page {
    QByteArray text;
    qsizetype caret = 0;
    QString name = QStringLiteral("Untitled");
    // Depth 1 means there is nothing to undo: the first push goes to level 2, and undo() stops
    // when depth is back at 1.
    int depth = 1;
    QByteArray level_text[23];
    qsizetype level_caret[23] = {};
};

// The editor core as the user sees it, kept with plain arrays and whole texts.
struct editing_model {
    // The pages in order; current counts from 1, as the user does.
    QList<model_page> pages = QList<model_page>(1);
    int current = 1;
    // Working copy of the current page. start and length are byte offsets into it, and store()
    // copies text and start, but never length, back into the page.
    QByteArray text;
    qsizetype start = 0;
    qsizetype length = 0;
    // After every step this equals depth > 1 on the current page, so each method that changes the
    // page or its depth must refresh it.
    bool undo_enabled = false;

    int count() const { return int(pages.size()); }
    // Turns the 1-based page number into a list index. It depends on current, so store() has to
    // run before current changes.
    model_page& page() { return pages[current - 1]; }

    // Pushes made on a page whose 20 levels were all in use: each drops the oldest level.
    int pushes_past_the_limit = 0;

    // Must run before the change it belongs to, because it saves the text and caret as they are
    // now. The selection length is not saved, so undoing a replaced selection leaves only a caret
    // at its start.
    void push_undo() {
        undo_enabled = true;
        model_page& p = page();
        if (p.depth < 20) {
            ++p.depth;
        } else {
            ++pushes_past_the_limit;
            // Shifts upwards so that each level is read before it is overwritten. Level 2 moves to
            // 1 and 20 to 19, then the new state takes 20. Depth stays 20, which leaves 19 undos.
            for (int level = 1; level < 20; ++level) {
                p.level_text[level] = p.level_text[level + 1];
                p.level_caret[level] = p.level_caret[level + 1];
            }
        }
        p.level_text[p.depth] = text;
        p.level_caret[p.depth] = start;
        p.text = text;
    }
    void store() {
        page().text = text;
        page().caret = start;
    }
    // Puts the bytes in place of the selection and leaves the caret behind them: "abcd" with start
    // 1 and length 2, given "X", becomes "aXd" with the caret at 2. It neither saves an undo level
    // nor stores the page; callers do both as needed.
    void replace(const QByteArray& with) {
        text = text.left(start) + with + text.mid(start + length);
        start += with.size();
        length = 0;
    }
    // A selection collapses to its start without a further move. Otherwise CR LF counts as one
    // step: from 3 in "a\r\n" the caret goes to 1.
    void left() {
        if (length > 0) {
            length = 0;
        } else if (start > 0) {
            start -= (start >= 2 && text.mid(start - 2, 2) == "\r\n") ? 2 : 1;
        }
        store();
    }
    // A selection collapses to its end. mid() returns fewer bytes near the end of the text, so the
    // comparison needs no bounds check.
    void right() {
        if (length > 0) {
            start += length;
            length = 0;
        } else if (start < text.size()) {
            start += text.mid(start, 2) == "\r\n" ? 2 : 1;
        }
        store();
    }
    // Takes an undo level even at the start of the page, where nothing is removed. With no
    // selection, the character or CR LF pair before the caret is made the selection and then
    // removed.
    void backspace() {
        push_undo();
        if (length == 0 && start > 0) {
            const qsizetype step = (start >= 2 && text.mid(start - 2, 2) == "\r\n") ? 2 : 1;
            start -= step;
            length = step;
        }
        replace({});
        store();
    }
    // Like backspace(), it spends an undo level even when there is nothing to delete, here at the
    // end of the text.
    void forward_delete() {
        push_undo();
        if (length == 0 && start < text.size()) length = text.mid(start, 2) == "\r\n" ? 2 : 1;
        replace({});
        store();
    }
    void type(const QByteArray& bytes) {
        push_undo();
        replace(bytes);
        store();
    }
    // Moves back one left() per byte of close, not per character passed. "html" on an empty page
    // puts the caret at 19; nine moves, two of them over a CR LF, bring it to 8, the start of the
    // blank line. With "bold" around "x" it ends at 4, just before the closing tag.
    void tag(const QByteArray& open, const QByteArray& close, bool wrap) {
        push_undo();
        const QByteArray selected = text.mid(start, length);
        // Without wrap the selected text is not kept: the inserted bytes take its place.
        replace(wrap ? open + selected + close : open + close);
        store();  // every change goes into the page at once
        for (qsizetype i = 0; i < close.size(); ++i) left();
    }
    // Saves no undo level, so a following Undo returns to the state before an earlier change, not
    // to the one just before the Cut.
    void cut() {
        replace({});
        store();
    }
    // Each level holds the state before a change, so the text is read at the present depth and
    // only then is depth lowered. Typing "a" on an empty page saves "" at level 2; undo brings
    // back "", and depth 1 disables the command.
    void undo() {
        if (!undo_enabled) return;  // a disabled command does nothing
        model_page& p = page();
        if (p.depth > 1) {
            text = p.level_text[p.depth];
            start = std::min(p.level_caret[p.depth], text.size());
            length = 0;
            p.text = text;
            p.caret = start;
            --p.depth;
        }
        if (p.depth == 1) undo_enabled = false;
    }
    void show() {
        text = page().text;
        start = std::min(page().caret, text.size());
        length = 0;
    }
    void go(int page_number) {
        // Selecting a range moves start without storing it, so the caret is written here, while
        // current still names the page being left.
        store();
        current = page_number;
        show();
        undo_enabled = page().depth > 1;
    }
    void add(const QString& name) {
        store();
        pages.append(model_page{});
        current = count();
        page().name = name;
        text.clear();
        start = length = 0;
        undo_enabled = false;
    }
    // The page that followed takes over the number; after the last page, the new last one is
    // shown. Deleting page 2 of 3 shows the former page 3, and deleting page 3 shows page 2. Needs
    // at least two pages, which the caller checks.
    void remove() {
        pages.removeAt(current - 1);
        current = std::min(current, count());
        show();
        undo_enabled = page().depth > 1;
    }
};

// entry is the name looked up with commands::action; open and close are the exact bytes expected
// in the text.
struct tag_command {
    const char* entry;
    QByteArray open;
    QByteArray close;
    bool wrap;
};

const QList<tag_command>& tag_commands() {
    static const QList<tag_command> list = {
        {"bold", "<B>", "</B>", true},
        {"aligntop", "ALIGN=top", "", false},
        {"linebreak", "<BR>", "", true},
        {"comment", "<!---", "--->", true},
        {"html", "<HTML>\r\n\r\n", "</HTML>\r\n", true},
        {"template", "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n\r\n",
         "</BODY>\r\n</HTML>", true},
        {"valigntop", " VALIGN=top", "", false},
    };
    return list;
}

}  // namespace

class test_editing_model : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void random_sessions_agree_with_the_model();
};

void test_editing_model::initTestCase() {
    // If this fails, Qt Test does not run the random sessions.
    QVERIFY(QDir::setCurrent(test_support::make_temp_dir()));
}

// Each step does one action in the real window, repeats it on the model and compares the two,
// stopping at the first difference.
void test_editing_model::random_sessions_agree_with_the_model() {
    using namespace main_module;
    const quint32 seed = test_support::random_seed("ELVARIN_MODEL_SEED");
    // Each step saves at most one undo level, and the twentieth push on a page is the first to
    // drop one. A run of fewer than 20 steps therefore fails the closing check even if every step
    // agreed.
    const int steps = test_support::environment_count("ELVARIN_MODEL_STEPS", 10000);
    // Every choice comes from this one generator, so adding, removing or reordering draws changes
    // what a given seed replays.
    QRandomGenerator random(seed);
    start_up::start_session();
    main_window window;
    splash::start_up_shown = true;
    page_editor* editor = window.editor();
    // The model knows keys as a plain text box takes them: the completion list, which takes
    // Tab and Enter while it is shown, has tests of its own (test_tag_typing).
    if (QAction* completion = commands::action(QStringLiteral("completetags"));
        completion && completion->isChecked())
        completion->trigger();
    test_support::message_recorder messages;
    editing_model model;
    QString last;

    const auto check = [&](int step) {
        const QString where =
            QStringLiteral("seed %1, step %2, after %3").arg(seed).arg(step).arg(last);
        // QVERIFY returns without a value, which does not fit a lambda returning bool. qFail only
        // records the failure, so the false result is what ends the run.
        const auto fail = [&](const char* what) {
            QTest::qFail(qPrintable(where + QStringLiteral(": ") + QLatin1String(what)), __FILE__,
                         __LINE__);
            return false;
        };
        if (editor->text_bytes() != model.text) {
            qWarning() << "editor" << editor->text_bytes() << "model" << model.text << "depth"
                       << pages().current().history.undo_depth() << model.page().depth;
            return fail("editor text");
        }
        if (editor->text().bytes() != model.text) return fail("editor's shared text");
        if (editor->selection_start() != model.start) return fail("caret");
        if (editor->selection_length() != model.length) return fail("selection");
        if (pages().page_count() != model.count()) return fail("page count");
        if (pages().current_page() != model.current) return fail("current page");
        if (commands::is_enabled(QStringLiteral("undo")) != model.undo_enabled)
            return fail("undo state");
        // Looks at every page, so a change that reaches a page other than the current one is
        // caught too.
        for (int p = 1; p <= pages().page_count(); ++p) {
            const model_page& m = model.pages[p - 1];
            if (QByteArray(pages().page(p).page_text) != m.text) return fail("page text");
            if (pages().page(p).page_caret != m.caret) return fail("page caret");
            if (pages().page(p).page_name != m.name) return fail("page name");
            if (pages().page(p).history.undo_depth() != m.depth) return fail("undo depth");
            // Stops at the depth because the model's slots above it can still hold levels already
            // undone.
            for (int level = 1; level <= m.depth; ++level) {
                if (QByteArray(pages().page(p).history.undo_text(level)) != m.level_text[level])
                    return fail("undo level text");
                if (pages().page(p).history.undo_caret(level) != m.level_caret[level])
                    return fail("undo level caret");
            }
        }
        return true;
    };

    int step = 0;
    for (; step < steps; ++step) {
        // The bounds below are cumulative percentages: typing gets 30, Enter 8, and so on. With 8
        // pages open, the 3 for adding a page fall through to deleting one.
        const int choice = random.bounded(100);
        if (choice < 30) {
            // Seven characters, so the bound leaves out the terminating zero. The cast to uchar
            // makes the last one 233 even where char is signed.
            const char c = "ab<>/ \xe9"[random.bounded(7)];
            last = QStringLiteral("typing %1").arg(int(uchar(c)));
            test_support::type_text(editor, QString(QChar(uchar(c))));
            model.type(QByteArray(1, c));
        } else if (choice < 38) {
            last = QStringLiteral("Enter");
            test_support::press_key(editor, Qt::Key_Return);
            model.type("\r\n");
        } else if (choice < 45) {
            last = QStringLiteral("Backspace");
            test_support::press_key(editor, Qt::Key_Backspace);
            model.backspace();
        } else if (choice < 50) {
            last = QStringLiteral("Delete");
            test_support::press_key(editor, Qt::Key_Delete);
            model.forward_delete();
        } else if (choice < 58) {
            const bool go_left = random.bounded(2) == 0;
            last = go_left ? QStringLiteral("Left") : QStringLiteral("Right");
            test_support::press_key(editor, go_left ? Qt::Key_Left : Qt::Key_Right);
            go_left ? model.left() : model.right();
        } else if (choice < 65) {
            // bounded() excludes its limit, hence the + 1. With 10 bytes and from at 8, the length
            // is 0 to 2; it is never more than 6 and never runs past the end.
            const qsizetype from = random.bounded(int(model.text.size() + 1));
            const qsizetype length =
                random.bounded(int(std::min<qsizetype>(model.text.size() - from, 6) + 1));
            last = QStringLiteral("selecting %1+%2").arg(from).arg(length);
            editor->select_range(from, length);
            model.start = from;
            model.length = length;
            // A selection must not split a CR LF pair for the arrows to agree; let the editor say.
            model.start = editor->selection_start();
            // The model does not store here, so check() also requires that selecting leaves the
            // page's own caret unchanged.
            model.length = editor->selection_length();
        } else if (choice < 75) {
            const tag_command& command = tag_commands()[random.bounded(tag_commands().size())];
            last = QString::fromLatin1(command.entry);
            commands::action(QString::fromLatin1(command.entry))->trigger();
            test_support::run_queued_events();
            model.tag(command.open, command.close, command.wrap);
        } else if (choice < 85) {
            last = QStringLiteral("Undo");
            commands::action(QStringLiteral("undo"))->trigger();
            model.undo();
        } else if (choice < 87) {
            last = QStringLiteral("Cut");
            commands::action(QStringLiteral("cut"))->trigger();
            model.cut();
        } else if (choice < 90 && model.count() < 8) {
            // The step number makes each name unique within a run, so mixed-up pages show in the
            // name comparison.
            const QString name = QStringLiteral("P%1").arg(step);
            last = QStringLiteral("Add New Web Page");
            // Set up before the command is triggered, so that the handler is ready when the dialog
            // appears.
            test_support::when_shown(QStringLiteral("new_page_name"), [name](QWidget* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(name);
                dialog->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            });
            commands::action(QStringLiteral("newpage"))->trigger();
            model.add(name);
        } else if (choice < 92) {
            last = QStringLiteral("Delete Web Page");
            commands::action(QStringLiteral("deletepage"))->trigger();
            // With a single page the model stays as it is, so the command must change nothing.
            if (model.count() > 1) model.remove();
        } else if (choice < 96) {
            last = QStringLiteral("Back");
            window.back_button()->click();
            if (model.current > 1) model.go(model.current - 1);
        } else {
            last = QStringLiteral("Next");
            window.next_button()->click();
            if (model.current < model.count()) model.go(model.current + 1);
        }
        // Printed before the check, so the last traced line is the step that failed.
        if (qEnvironmentVariableIsSet("ELVARIN_MODEL_TRACE")) {
            qWarning() << step << last << editor->text_bytes() << editor->selection_start()
                       << pages().current().history.undo_depth() << model.page().depth;
        }
        if (!check(step)) return;
    }
    qInfo("%d steps agreed (seed %u)", step, seed);
    // The oldest level goes only on a page whose levels are all in use: a run that never got
    // there has not tested it.
    QVERIFY2(model.pushes_past_the_limit > 0,
             qPrintable(QStringLiteral("seed %1: no page filled its 20 undo levels").arg(seed)));
}

QTEST_MAIN(test_editing_model)
#include "test_editing_model.moc"
