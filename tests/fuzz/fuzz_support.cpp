#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/main_module.h"
#include "core/page_editor.h"

namespace fuzz_support {
namespace {

QString& sandbox_path() {
    static QString path;
    return path;
}

}  // namespace

void initialise() {
    static int argc = 1;
    static char name[] = "elvarin-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static page_editor editor;
    main_module::editor = &editor;

    char directory[] = "/tmp/elvarin-fuzz-XXXXXX";
    if (!::mkdtemp(directory)) std::abort();
    sandbox_path() = QString::fromLocal8Bit(directory);
    if (::chdir(directory) != 0) std::abort();
    main_module::working_directory();  // fixed from here on
    reset_state();
}

QString sandbox() { return sandbox_path(); }

void put_file(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(sandbox()).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

void reset_state() {
    main_module::initialise();
    main_module::editor->set_text_bytes({});
}

}  // namespace fuzz_support
