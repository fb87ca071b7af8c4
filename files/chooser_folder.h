#pragma once

// The folder a file chooser starts in when it is first built. Started from a shell, that is
// the folder the editor was started in (the working directory). Started from the desktop
// menu, the working directory is the editor's hidden data folder, where no one would look for
// a page: the choosers start in the user's home folder, and from then on in the folder of the
// last file chosen in any of them, kept in the user's settings
// ($XDG_CONFIG_HOME/elvarin/elvarin.conf) for the next start.

#include <QString>

namespace chooser_folder {

// A start from the desktop menu (true) or from a shell (false, the default).
void set_desktop_start(bool desktop);
bool desktop_start();

QString start_folder();
// A chooser's OK took a file in folder.
void used(const QString& folder);

}  // namespace chooser_folder
