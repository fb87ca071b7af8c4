/*
 * Builds the warning for a load that failed: a fixed message, with a detail text of the path in
 * native separators, a blank line and the caller's reason.
 */
#include "files/load_error.h"

#include <QDir>

#include "kit/message_box.h"

namespace load_error {

void show(const QString& path, const QString& reason) {
    message_box::warn(QStringLiteral("There was an error loading the file. The file may be too "
                                     "big (above 32K) or not in a format Elvarin can read."),
                      QStringLiteral("Error"), detail(path, reason));
}

QString detail(const QString& path, const QString& reason) {
    return QDir::toNativeSeparators(path) + QStringLiteral("\n\n") + reason;
}

}  // namespace load_error
