#pragma once

// What the fuzz targets share: a Qt application and an editor made once, and a sandbox
// directory (the working directory) that the readers' files are written into, removed when
// the process ends.

#include <QByteArray>
#include <QString>

class page_editor;

namespace fuzz_support {

// Makes the application, the editor and the sandbox. The LLVMFuzzerInitialize of
// fuzz_support.cpp calls it; a target with an LLVMFuzzerInitialize of its own calls it first.
void initialise();

QString sandbox();
// Removes the sandbox with everything in it; runs by itself when the process ends, after the
// editor and the application are gone.
void remove_sandbox();

// Writes bytes to the sandbox file name (replacing it).
void put_file(const QString& name, const QByteArray& bytes);

// Aborts with a message when a property does not hold: libFuzzer reports it as a crash.
void require(bool holds, const char* property);

// The editor made by initialise, showing the pages.
page_editor& editor();

// Start-up state: one empty page shown in the editor.
void reset_state();

}  // namespace fuzz_support
