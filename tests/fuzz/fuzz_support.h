#pragma once

// What the fuzz targets share: a Qt application and an editor made once, and a sandbox
// directory (the working directory) that the readers' files are written into.

#include <QByteArray>
#include <QString>

namespace fuzz_support {

// Makes the application, the editor and the sandbox; call from LLVMFuzzerInitialize.
void initialise();

QString sandbox();

// Writes bytes to the sandbox file name (replacing it).
void put_file(const QString& name, const QByteArray& bytes);

// Aborts with a message when a property does not hold: libFuzzer reports it as a crash.
void require(bool holds, const char* property);

// Start-up state: one empty page, browsers cleared.
void reset_state();

}  // namespace fuzz_support
