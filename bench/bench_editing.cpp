// The editing paths on pages of every size, in the main window's own editor: typing, a tag
// command over a selection, Undo, Hide and Restore Tags, Replace All.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <memory>

#include "bench/bench_support.h"
#include "editor/page_editor.h"
#include "editor/view_settings.h"
#include "kit/commands.h"
#include "main_window/find_dialog.h"
#include "main_window/main_window.h"
#include "text/project.h"

namespace bench {

void load(page_editor* editor, const QByteArray& page, qsizetype caret) {
    editor->set_text_bytes(page);
    main_module::pages().current().page_text = editor->text();
    main_module::pages().page(main_module::pages().current_page()).history.clear();
    editor->set_selection_start(caret);
    editor->show_caret();
    editor->shown_surface()->repaint();
    run_queued();
    longest_busy_us();
}

namespace {

using namespace main_module;

constexpr qsizetype kb = 1024;
constexpr qsizetype mb = 1024 * 1024;

// The page as if just opened, the caret in its middle and in view, painted once: the first
// paint of a large page styles what it shows, a cost every later paint is spared.
void load(page_editor* editor, const QByteArray& page) {
    bench::load(editor, page, page.size() / 2);
}

// One frame: what a typed character may cost at the median.
constexpr double frame_us = 16000;

double typing_floor = 0;

void typed_and_painted(page_editor* editor) {
    type_character(editor);
    editor->shown_surface()->repaint();
}

}  // namespace

// The work Hide Tags cannot avoid, done by the simplest loop: one pass over the bytes that
// copies them and blanks every tag.
QByteArray scan_blanking_tags(const QByteArray& page) {
    QByteArray out(page.size(), Qt::Uninitialized);
    const char* in = page.constData();
    char* to = out.data();
    qsizetype open = -1;
    for (qsizetype i = 0; i < page.size(); ++i) {
        to[i] = in[i];
        if (in[i] == '<' && open < 0) {
            open = i;
        } else if (in[i] == '>' && open >= 0) {
            std::memset(to + open, ' ', size_t(i - open + 1));
            open = -1;
        }
    }
    return out;
}

// The plain replace the floor stands for: one pass, every match copied over into a new buffer.
QByteArray plain_replace(const QByteArray& text, const QByteArray& find, const QByteArray& with) {
    QByteArray out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(find, from)) >= 0; from = at + find.size()) {
        out.append(text.constData() + from, at - from);
        out.append(with);
    }
    out.append(text.constData() + from, text.size() - from);
    return out;
}

namespace {

void trigger(const char* name) {
    commands::action(QString::fromLatin1(name))->trigger();
}

double page_copy_us(const QByteArray& page) {
    return median_us(15, [&] {
        QByteArray copied(page.constData(), page.size());
        if (copied.isEmpty()) std::puts("");
    });
}

const char* size_name(qsizetype size) {
    switch (size) {
        case kb:
            return "1 KB";
        case mb:
            return "1 MB";
        case 10 * mb:
            return "10 MB";
        case 100 * mb:
            return "100 MB";
        default:
            return "?";
    }
}

void keystrokes(page_editor* editor) {
    section("Typing: one character, press and release through the key hooks, until repainted");
    const qsizetype sizes[] = {kb, mb, 10 * mb, 100 * mb};
    // The 1 KB page is measured twice and the first run dropped: the first keystrokes of the
    // process pay for fonts and caches that every later one finds ready.
    load(editor, make_page(kb));
    for (int i = 0; i < 50; ++i) typed_and_painted(editor);
    double floor = 0;
    for (const qsizetype size : sizes) {
        load(editor, make_page(size));
        // A full history, as after a minute of typing: every snapshot drops the oldest.
        for (int i = 0; i < max_undo_depth + 5; ++i) type_character(editor);
        const double painted = median_us(41, [&] { typed_and_painted(editor); });
        if (size == kb) floor = painted;
        const QByteArray what =
            QByteArray("typed character + repaint, ") + size_name(size) + " page";
        report_within(what.constData(), painted, "the same on the 1 KB page", floor, frame_us);
    }

    // The rope follows the widget's notices before each change, which cost nothing; beside
    // them, the widget's notices after a change, whose own handling counts the characters
    // from the start of the page on each (the caret is in the middle of the page).
    for (const qsizetype size : {kb, 10 * mb, 100 * mb}) {
        load(editor, make_page(size));
        const double followed =
            median_us(size == 100 * mb ? 5 : 41, [&] { type_character(editor); });
        const long narrow = editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        editor->SendScintilla(
            QsciScintillaBase::SCI_SETMODEVENTMASK,
            narrow | QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT);
        const double after_change = median_us(size == kb ? 41 : 3, [&] { type_character(editor); });
        editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, narrow);
        const QByteArray what = QByteArray("typed character, notices after the change too, ") +
                                size_name(size) + " page";
        report(what.constData(), after_change, "with the notices before it alone", followed);
    }

    typing_floor = floor;
}

// Line numbers and word wrap on: the margin's width follows the line count at no cost per
// key, and the widget wraps only the lines it shows and changes.
void keystrokes_with_view(page_editor* editor) {
    section("Typing with line numbers and word wrap on");
    const view_settings plain = editor->shown_view_settings();
    view_settings shown = plain;
    shown.line_numbers = true;
    shown.word_wrap = true;
    for (const qsizetype size : {kb, 10 * mb}) {
        load(editor, make_page(size));
        QElapsedTimer turned_on;
        turned_on.start();
        editor->apply_view_settings(shown);
        editor->viewport()->repaint();
        const double on_us = turned_on.nsecsElapsed() / 1000.0;
        const double painted = median_us(41, [&] { typed_and_painted(editor); });
        editor->apply_view_settings(plain);
        const double without = median_us(41, [&] { typed_and_painted(editor); });
        const QByteArray what = QByteArray("typed character + repaint, line numbers and wrap, ") +
                                size_name(size) + " page";
        report_within(what.constData(), painted, "without them", without, frame_us);
        const QByteArray turning = QByteArray("turning both on, ") + size_name(size) + " page";
        report(turning.constData(), on_us, "a keystroke without them", without);
    }
}

// One e-acute typed, press and release, as the keyboard sends it.
void type_e_acute(page_editor* editor) {
    const QString text(QChar(0xE9));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Eacute, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &release);
}

// The same accented text as an 8-bit page and as a UTF-8 page of the same size in bytes.
QByteArray make_accented_page(qsizetype size, page_format::encoding encoding) {
    const QString line = QStringLiteral(
        "<P>Caf\u00e9 na\u00efve <B>gr\u00fc\u00dfe</B>, \u00e9t\u00e9 \u00e0 <A HREF=\"x.htm\">"
        "l\u00e0</A>.</P>\r\n");
    const QByteArray bytes =
        encoding == page_format::encoding::utf8 ? line.toUtf8() : line.toLatin1();
    QByteArray page;
    page.reserve(size + bytes.size());
    while (page.size() < size) page += bytes;
    page.truncate(size - size % bytes.size());
    return page;
}

// The two pages are measured by turns, three rounds, and each keeps its best round: the
// machine's noise falls on both alike.
void keystrokes_by_encoding(main_window& window) {
    section("Typing into a 10 MB page: UTF-8 against 8-bit");
    page_editor* editor = window.editor();
    const auto eight = page_format::encoding::eight_bit;
    const auto utf8 = page_format::encoding::utf8;
    pages().resize(2);
    for (int page = 1; page <= 2; ++page) {
        pages().page(page).page_encoding = page == 2 ? utf8 : eight;
        pages().page(page).page_text =
            text_rope(make_accented_page(10 * mb, pages().page(page).page_encoding));
        pages().page(page).page_caret = pages().page(page).page_text.size() / 2;
        pages().page(page).history.clear();
    }
    double figures[2][2] = {{1e18, 1e18}, {1e18, 1e18}};  // [utf8][painted]
    for (int round = 0; round < 3; ++round) {
        for (int page = 1; page <= 2; ++page) {
            pages().switch_to_page(page, shown_text::drop);
            editor->show_caret();
            editor->shown_surface()->repaint();
            run_queued();
            for (int i = 0; i < max_undo_depth + 5; ++i) type_e_acute(editor);
            const bool is_utf8 = page == 2;
            figures[is_utf8][0] =
                std::min(figures[is_utf8][0], median_us(41, [&] { type_e_acute(editor); }));
            figures[is_utf8][1] = std::min(figures[is_utf8][1], median_us(21, [&] {
                                               type_e_acute(editor);
                                               editor->shown_surface()->repaint();
                                           }));
        }
    }
    report("typed \u00e9, 10 MB UTF-8 page", figures[1][0], "the same on a 10 MB 8-bit page",
           figures[0][0], 2.0);
    report("typed \u00e9 + repaint, 10 MB UTF-8 page", figures[1][1],
           "the same on a 10 MB 8-bit page", figures[0][1], 2.0);
    pages().resize(1);
    pages().switch_to_page(1, shown_text::drop);
    pages().page(1).page_text = text_rope();
    pages().show_page();
}

// Back and Next between two 10 MB pages, each time until repainted: between pages of the
// same encoding, and between a UTF-8 page and an 8-bit one.
void page_switch_by_encoding(main_window& window) {
    section("Back and Next between two 10 MB pages");
    const auto eight = page_format::encoding::eight_bit;
    const auto utf8 = page_format::encoding::utf8;
    double figures[2] = {};
    for (const bool mixed : {false, true}) {
        pages().resize(2);
        for (int page = 1; page <= 2; ++page) {
            pages().page(page).page_encoding = mixed && page == 2 ? utf8 : eight;
            pages().page(page).page_text =
                text_rope(make_accented_page(10 * mb, pages().page(page).page_encoding));
            pages().page(page).page_caret = 0;
            pages().page(page).history.clear();
        }
        pages().switch_to_page(1, shown_text::drop);
        run_queued();
        bool forward = true;
        figures[mixed] = median_us(11, [&] {
            (forward ? window.next_button() : window.back_button())->click();
            window.editor()->shown_surface()->repaint();
            forward = !forward;
        });
    }
    report("Back or Next, a 10 MB UTF-8 and a 10 MB 8-bit page", figures[1],
           "the same between two 8-bit pages", figures[0], 2.0);
    pages().resize(1);
    pages().switch_to_page(1, shown_text::drop);
    pages().page(1).page_encoding = eight;
    pages().page(1).page_text = text_rope();
    pages().show_page();
}

void bold(page_editor* editor) {
    section("Bold over a selection: wrap_tag_pair and its caret keystrokes");
    double floor = 0;
    for (const qsizetype size : {kb, 10 * mb}) {
        load(editor, make_page(size));
        const double micros = median_us(
            21,
            [&] {
                trigger("bold");
                run_queued();
            },
            [&] { editor->select_range(size / 3, 4); });
        if (size == kb) floor = micros;
        const QByteArray what = QByteArray("Bold over 4 bytes, ") + size_name(size) + " page";
        report(what.constData(), micros, "the same on the 1 KB page", floor);
    }
}

void undo(page_editor* editor) {
    section("Undo, until repainted, and the keystroke after it");
    const double floor = typing_floor_us();
    const QByteArray page = make_page(10 * mb);
    load(editor, page);
    for (int i = 0; i < max_undo_depth - 1; ++i) type_character(editor);
    const double micros = median_us(
        max_undo_depth - 1, [&] { painted_us(editor->shown_surface(), [] { trigger("undo"); }); });
    report_within("Undo from 19 levels deep (median of 19), 10 MB", micros,
                  "typed character, 1 KB page", floor, 100000);
    const double next = painted_us(editor->shown_surface(), [&] { type_character(editor); });
    report_within("  the keystroke after those Undos, 10 MB", next, "typed character, 1 KB page",
                  floor, frame_us);
}

void hide_and_restore(page_editor* editor) {
    section("Hide Tags, then Restore Tags, until repainted");
    const QByteArray page = make_tagged_page(10 * mb, 1000000);
    load(editor, page);
    const double micros = median_us(7, [&] {
        painted_us(editor->shown_surface(), [] { trigger("hidetags"); });
        painted_us(editor->shown_surface(), [] { trigger("restoretags"); });
    });
    const double floor = median_us(7, [&] {
        if (scan_blanking_tags(page).size() != page.size()) std::puts("");
    });
    report("Hide Tags + Restore Tags, 10 MB, 1,000,000 tags", micros,
           "byte scan blanking tags into a copy", floor, 3.0);
}

void replace_all(main_window& window, page_editor* editor) {
    section("Replace All");
    const QByteArray page = make_page_with_word(10 * mb, "needle", 100000);
    for (const bool match_case : {false, true}) {
        std::unique_ptr<find_dialog> dialog;
        const double micros = median_us(
            5,
            [&] {
                painted_us(editor->shown_surface(), [&] {
                    dialog->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
                });
            },
            [&] {
                load(editor, page);
                dialog = std::make_unique<find_dialog>(&window, *editor);
                dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))
                    ->setText(QStringLiteral("needle"));
                dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))
                    ->setText(QStringLiteral("pin"));
                if (match_case) {
                    dialog->findChild<QWidget*>(QStringLiteral("Option4"))
                        ->setProperty("checked", true);
                }
            });
        dialog.reset();
        QByteArray expected = plain_replace(page, "needle", "pin");
        if (editor->text_bytes() != expected) std::puts("Replace All gave another text!");
        const double floor = median_us(9, [&] { expected = plain_replace(page, "needle", "pin"); });
        report(match_case ? "Replace All, Match Case, 100,000 of 10 MB"
                          : "Replace All, 100,000 matches in 10 MB",
               micros, "plain one-pass replace", floor, match_case ? 0 : 3.0);
    }
}

}  // namespace

double typing_floor_us() {
    if (typing_floor == 0) {
        // Measured as the typing rows measure the 1 KB page, when they did not run.
        // The editor that shows the pages: the bench's main window's.
        auto* editor = dynamic_cast<page_editor*>(main_module::pages().view());
        load(editor, make_page(kb));
        for (int i = 0; i < 50; ++i) typed_and_painted(editor);
        typing_floor = median_us(41, [editor] { typed_and_painted(editor); });
    }
    return typing_floor;
}

void run_editing(main_window& window) {
    page_editor* editor = window.editor();
    if (wanted("typing")) keystrokes(editor);
    if (wanted("typing") || wanted("view")) keystrokes_with_view(editor);
    if (wanted("utf8")) {
        keystrokes_by_encoding(window);
        page_switch_by_encoding(window);
    }
    if (wanted("bold")) bold(editor);
    if (wanted("undo")) undo(editor);
    if (wanted("hide")) hide_and_restore(editor);
    if (wanted("replace")) replace_all(window, editor);
    if (wanted("large") || wanted("longline") || asked_for("threshold")) run_large(window);
    load(editor, {});
}

}  // namespace bench
