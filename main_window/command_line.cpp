#include "main_window/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/commands.h"
#include "core/main_module.h"
#include "core/message_box.h"
#include "core/page_editor.h"
#include "core/undo_history.h"
#include "main_window/page_management.h"
#include "files/page_files.h"

namespace command_line {
namespace {

using namespace main_module;

const char usage[] =
    "Usage: elvarin [FILE...]\n"
    "Elvarin HTML Editor: an editor for hand-written HTML.\n"
    "Each FILE is opened as a page of its own. Files whose names begin with a dash\n"
    "follow the argument --.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

void drop_last_page() {
    --page_count;
    current_page = page_count;
    show_page();
}

}  // namespace

std::optional<int> answer_before_start(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("Elvarin HTML Editor 1.0");
            return 0;
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs(
            "elvarin: no display found (DISPLAY is not set); start it from a desktop "
            "session.\n",
            stderr);
        return 1;
    }
    return std::nullopt;
}

std::optional<QStringList> file_arguments(const QStringList& arguments) {
    QStringList files;
    bool options_ended = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!options_ended && argument == QLatin1String("--")) {
            options_ended = true;
        } else if (!options_ended && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            std::fprintf(stderr, "elvarin: unknown option %s\n%s", qPrintable(argument), usage);
            return std::nullopt;
        } else {
            files.append(argument);
        }
    }
    return files;
}

void open_files(const QStringList& files) {
    const int first_page = current_page;
    bool loaded_any = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (loaded_any && page_count >= max_pages) {
            message_box::warn(QStringLiteral("A project holds at most %1 pages: the files from "
                                             "\"%2\" on were not opened.")
                                  .arg(max_pages)
                                  .arg(files[i]),
                              QStringLiteral("Cannot Add Page"));
            break;
        }
        if (loaded_any) page_management::append_untitled_page();
        if (page_files::open_into_current_page(files[i])) {
            loaded_any = true;
        } else if (current_page != first_page) {
            drop_last_page();
        }
    }
    if (current_page != first_page) {
        store_page();
        current_page = first_page;
        show_page();
    }
    undo_history::update_undo_command();
}

}  // namespace command_line
