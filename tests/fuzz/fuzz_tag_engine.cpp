// The tag engine over any page: Wrap puts open_tag and close_tag around the selection, Insert
// puts them in its place; every other byte of the page stays, an undo level holds the page as
// it was, and the caret ends where the left-arrow steps over close_tag take it (a CR LF pair
// is one step). Input: a mode byte (bit 0: insert), two bytes of selection start, one of
// selection length, the lengths of open_tag and close_tag (0 to 15), then the two tags and
// the page.

#include <QCoreApplication>
#include <cstdint>

#include "editor/page_editor.h"
#include "editor/tag_engine.h"
#include "fuzz_support.h"
#include "text/project.h"

namespace {

// Where count left-arrow steps from position take the caret.
qsizetype after_left_steps(const QByteArray& text, qsizetype position, qsizetype count) {
    for (qsizetype step = 0; step < count && position > 0; ++step) {
        const bool pair = position >= 2 && text[position - 2] == '\r' && text[position - 1] == '\n';
        position -= pair ? 2 : 1;
    }
    return position;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace main_module;
    page_editor* const editor = &fuzz_support::editor();
    if (size < 6) return 0;
    const bool insert = data[0] & 1;
    const QByteArray rest(reinterpret_cast<const char*>(data + 6), qsizetype(size - 6));
    const QByteArray open = rest.left(data[4] % 16);
    const QByteArray close = rest.mid(open.size(), data[5] % 16);
    const QByteArray page = rest.mid(open.size() + close.size());
    const qsizetype start = (data[1] << 8 | data[2]) % (page.size() + 1);
    const qsizetype length = std::min<qsizetype>(data[3], page.size() - start);

    fuzz_support::reset_state();
    editor->set_text_bytes(page);
    editor->select_range(start, length);
    if (insert) {
        insert_tag_pair(*editor, open, close);
    } else {
        wrap_tag_pair(*editor, open, close);
    }
    QCoreApplication::sendPostedEvents();

    const QByteArray inside = insert ? QByteArray() : page.mid(start, length);
    const QByteArray expected = page.left(start) + open + inside + close + page.mid(start + length);
    fuzz_support::require(editor->text_bytes() == expected, "the tags around or in the selection");
    fuzz_support::require(editor->text().bytes() == expected, "the editor's rope agrees");
    const qsizetype end = start + open.size() + inside.size() + close.size();
    fuzz_support::require(
        editor->selection_start() == after_left_steps(expected, end, close.size()),
        "the caret stepped back over close_tag");
    fuzz_support::require(editor->selection_length() == 0, "no selection");
    fuzz_support::require(pages().page(1).history.undo_depth() == 2 &&
                              QByteArray(pages().page(1).history.undo_text(2)) == page,
                          "one undo level with the page as it was");
    return 0;
}
