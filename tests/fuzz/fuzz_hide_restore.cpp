// Hide Tags and Restore Tags over any page: hiding blanks exactly the tags (each "<" up to the
// first ">" after it) and keeps every other byte and the length; restoring after hiding gives
// the page's bytes back exactly. The first two input bytes place the caret, the rest is the page.

#include <cstdint>

#include "editor/page_editor.h"
#include "fuzz_support.h"
#include "main_window/hide_tags.h"
#include "text/project.h"

namespace {

// The blanking as a plain walk over the text, one byte at a time.
QByteArray naive_blank_tags(QByteArray text) {
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (open < 0 && text[i] == '<') open = i;
        if (open >= 0 && text[i] == '>') {
            for (qsizetype j = open; j <= i; ++j) text[j] = ' ';
            open = -1;
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace main_module;
    page_editor* const editor = &fuzz_support::editor();
    if (size < 2) return 0;
    const QByteArray page(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const qsizetype caret = page.isEmpty() ? 0 : (data[0] << 8 | data[1]) % (page.size() + 1);
    fuzz_support::reset_state();
    editor->set_text_bytes(page);
    editor->set_selection_start(caret);

    hide_tags::hide(*editor);
    const QByteArray hidden = editor->text_bytes();
    fuzz_support::require(hidden == naive_blank_tags(page), "exactly the tags blanked");
    fuzz_support::require(hide_tags::blank_tags(page) == hidden, "blank_tags is what is shown");
    fuzz_support::require(editor->locked(), "the editor is locked while tags are hidden");
    fuzz_support::require(editor->selection_start() == caret, "the caret stays where it was");
    fuzz_support::require(hide_tags::text_with_tags().bytes() == page,
                          "the page with its tags is kept");

    hide_tags::restore(*editor);
    fuzz_support::require(editor->text_bytes() == page, "restore gives the original bytes");
    fuzz_support::require(!editor->locked(), "the editor is unlocked");
    fuzz_support::require(editor->selection_start() == caret, "the caret comes back");
    return 0;
}
