#pragma once

// The message of a load that failed (a page, a project, a reload), with the file and the reason.

#include <QString>

namespace load_error {

// The load error message, with the file and the reason as its detail text.
void show(const QString& path, const QString& reason);
QString detail(const QString& path, const QString& reason);

}  // namespace load_error
