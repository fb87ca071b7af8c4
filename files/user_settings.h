#pragma once

// The user's settings file, $XDG_CONFIG_HOME/elvarin/elvarin.conf: the recent files and how
// the editor shows its pages. The browser files stay in the working directory.

#include <QSettings>
#include <QString>

namespace user_settings {

// The settings file's path.
QString file_path();

// The settings, read from file_path() when that is a regular file (or a link to one) or not
// there yet. Anything else in its place (a FIFO, a device, a folder) is never opened, as
// reading it could wait for ever: the editor starts with its defaults and keeps nothing.
QSettings open();

}  // namespace user_settings
