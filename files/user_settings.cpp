#include "files/user_settings.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <cerrno>

#include "files/file_io.h"

namespace user_settings {

QString file_path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/elvarin/elvarin.conf");
}

namespace {

bool usable(const QString& path) {
    struct stat info {};
    if (::stat(file_io::encode_name(path).constData(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

}  // namespace

QSettings open() {
    const QString path = file_path();
    if (usable(path)) return QSettings(path, QSettings::IniFormat);
    static bool told = false;
    if (!told) {
        told = true;
        qWarning("elvarin: %s is not a regular file; the settings are neither read nor kept",
                 qPrintable(path));
    }
    // A file below /dev/null can be neither opened nor made: reads find nothing at once, and
    // writes fail without touching the thing in the settings file's place.
    return QSettings(QStringLiteral("/dev/null/elvarin.conf"), QSettings::IniFormat);
}

}  // namespace user_settings
