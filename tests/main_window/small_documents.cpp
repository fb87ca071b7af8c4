// Linked into a second run of the editing model test: every change of more than a few bytes
// takes a widget document of its own, so that Undo, page switches, Hide and Restore Tags on
// the test's small pages go the way they go on pages of megabytes (documents swapped, kept
// and brought back).

#include "editor/page_editor.h"

namespace {

const bool small_documents = [] {
    page_editor::set_largest_change_in_place(4);
    return true;
}();

}  // namespace
