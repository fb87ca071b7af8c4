#include "files/user_settings.h"

namespace user_settings {

QSettings open() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("elvarin"),
                     QStringLiteral("elvarin"));
}

}  // namespace user_settings
