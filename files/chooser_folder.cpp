#include "files/chooser_folder.h"

#include <QDir>
#include <QFileInfo>

#include "files/file_io.h"
#include "files/user_settings.h"
#include "text/project.h"

namespace chooser_folder {
namespace {

bool started_from_desktop = false;

const QString last_folder_key = QStringLiteral("choosers/last_folder");

}  // namespace

void set_desktop_start(bool desktop) {
    started_from_desktop = desktop;
}

bool desktop_start() {
    return started_from_desktop;
}

QString start_folder() {
    if (!started_from_desktop) return main_module::working_directory();
    // Kept as the name's bytes, so that a folder name that is not UTF-8 comes back as it was.
    const QString last =
        file_io::decode_name(user_settings::open().value(last_folder_key).toByteArray());
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::homePath();
}

void used(const QString& folder) {
    if (!started_from_desktop || folder.isEmpty()) return;
    user_settings::open().setValue(last_folder_key,
                                   file_io::encode_name(file_io::absolute_path(folder)));
}

}  // namespace chooser_folder
