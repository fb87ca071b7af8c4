#include "fuzz_support.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDevice>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "editor/page_editor.h"
#include "editor/undo_history.h"
#include "kit/dialog_support.h"
#include "text/project.h"

namespace fuzz_support {
namespace {

QString& sandbox_path() {
    static QString path;
    return path;
}

QApplication* application = nullptr;
page_editor* fuzzed_editor = nullptr;

void shut_down() {
    delete fuzzed_editor;
    fuzzed_editor = nullptr;
    delete application;
    application = nullptr;
    remove_sandbox();
}

}  // namespace

void initialise() {
    static int argc = 1;
    static char name[] = "elvarin-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(argc, argv);
    fuzzed_editor = new page_editor;
    undo_history::follow(*fuzzed_editor);
    // Made now, so that the keyboard's registry outlives the application, which shut_down
    // ends first (the tag engine's caret keys use the keyboard).
    (void)QInputDevice::primaryKeyboard();

    // Short, so that an absolute path moved under it still fits a project file's field.
    char directory[] = "/tmp/elvfuzz-XXXXXX";
    if (!::mkdtemp(directory)) std::abort();
    sandbox_path() = QString::fromLocal8Bit(directory);
    // The editor unregisters itself from the project when shut_down deletes it: the project is
    // made before shut_down is registered, so that it is destroyed after shut_down has run.
    main_module::pages();
    std::atexit(shut_down);
    if (::chdir(directory) != 0) std::abort();
    reset_state();
}

QString sandbox() {
    return sandbox_path();
}

void remove_sandbox() {
    if (sandbox_path().isEmpty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(sandbox_path()).toStdString(), ignored);
    sandbox_path().clear();
}

void put_file(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(sandbox()).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

page_editor& editor() {
    return *fuzzed_editor;
}

void reset_state() {
    discard_kept_dialogs();
    main_module::pages().reset();
    main_module::pages().set_view(fuzzed_editor);
    fuzzed_editor->set_text_bytes({});
}

}  // namespace fuzz_support

// A weak definition: a target that needs more before its first input (files in the sandbox)
// defines LLVMFuzzerInitialize itself, and that one is taken instead.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialise();
    return 0;
}
