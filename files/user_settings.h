#pragma once

// The user's settings file, $XDG_CONFIG_HOME/elvarin/elvarin.conf: the recent files and how
// the editor shows its pages. The browser files stay in the working directory.

#include <QSettings>

namespace user_settings {

QSettings open();

}  // namespace user_settings
