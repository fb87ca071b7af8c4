// Benchmarks of the editor's hot paths on large pages held in the real editor widget
// (offscreen), of its files, its memory and its start-up. Every figure is printed beside a
// floor measured in the same run, as a ratio, so that the noise of a shared machine cancels
// out. `make bench` runs it; `make bench-peers` compares the editor with another editor.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "bench/bench_support.h"
#include "kit/message_box.h"
#include "main_window/find_replace.h"
#include "main_window/hide_tags.h"
#include "main_window/main_window.h"
#include "main_window/splash.h"
#include "main_window/start_up.h"
#include "text/project.h"

int main(int argc, char* argv[]) {
    // bench/peers.sh has its pages written here, so that every editor opens the same bytes:
    //   elvarin_bench --write-page minified|data_uri|tagged|lines|paragraphs SIZE PATH
    // (data_uri: short lines with one line of half the size, an image as a data: URI; lines:
    // the same short line again and again; paragraphs: lines that Word Wrap breaks)
    if (argc == 5 && qstrcmp(argv[1], "--write-page") == 0) {
        const qsizetype size = QByteArray(argv[3]).toLongLong();
        const QByteArray kind = argv[2];
        const QByteArray page = kind == "minified" ? bench::make_minified_page(size)
                                : kind == "data_uri"
                                    ? bench::make_page_with_data_uri(size, size / 2)
                                : kind == "lines"      ? bench::make_page(size)
                                : kind == "paragraphs" ? bench::make_paragraph_page(size)
                                                       : bench::make_tagged_page(size, size / 10);
        return bench::write_file(QString::fromLocal8Bit(argv[4]), page) ? 0 : 1;
    }
    // bench/outside_keys.sh weighs the editor's commands against the work they cannot avoid,
    // in milliseconds (the median of five):
    //   elvarin_bench --floor read PATH               reading the file into memory
    //   elvarin_bench --floor scan PATH               one pass blanking every tag into a copy
    //   elvarin_bench --floor replace PATH FIND WITH  one pass replacing every FIND
    // and the editor's own passes beside them, without the editor around them:
    //   elvarin_bench --floor blank PATH              Hide Tags's blanking
    //   elvarin_bench --floor replace_all PATH FIND WITH  Replace All's run, ignoring case
    if (argc >= 4 && qstrcmp(argv[1], "--floor") == 0) {
        const QByteArray kind = argv[2];
        const QString path = QString::fromLocal8Bit(argv[3]);
        const auto read = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray page = read();
        const QByteArray find = argc >= 6 ? QByteArray(argv[4]) : QByteArray();
        const QByteArray with = argc >= 6 ? QByteArray(argv[5]) : QByteArray();
        qsizetype kept = 0;  // so that no pass is optimised away
        const double micros = bench::median_us(5, [&] {
            if (kind == "read") {
                kept += read().size();
            } else if (kind == "replace_all") {
                kept += find_replace::replace_all(page, find, with, 1, false).text.size();
            } else if (kind == "blank") {
                kept += hide_tags::blank_tags(page).size();
            } else if (kind == "scan") {
                kept += bench::scan_blanking_tags(page).size();
            } else {
                kept += bench::plain_replace(page, find, with).size();
            }
        });
        std::printf("%.1f\n", kept > 0 ? micros / 1000.0 : -1.0);
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool memory_child = argc == 3 && qstrcmp(argv[1], "--memory") == 0;
    const bool journal_child = argc == 2 && qstrcmp(argv[1], "--journal") == 0;
    QApplication application(argc, argv);
    // The editor keeps its files in the working directory: one of the benchmark's own.
    if (!memory_child) QDir::setCurrent(bench::make_temp_dir());
    message_box::set_responder([](const message_box::request& box) {
        return (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    if (memory_child) {
        bench::run_memory_child(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (journal_child) {
        bench::run_journal_child();
        return 0;
    }
    {
        start_up::start_session();
        main_window window;
        splash::start_up_shown = true;  // no start-up splash over the benchmarks
        window.resize(window.width(), 600);
        window.show();
        bench::run_queued();
        bench::run_editing(window);
        bench::run_files(window);
        bench::run_tags(window);
        bench::run_typing_help(window);
        bench::run_project_find(window);
        bench::run_reader();
    }
    if (bench::wanted("memory")) bench::run_memory(QCoreApplication::applicationFilePath());
    if (bench::wanted("journal")) bench::run_journal(QCoreApplication::applicationFilePath());
    if (bench::wanted("startup")) bench::run_start_up();
    if (bench::wanted("site")) bench::run_site();
    return 0;
}
