// The page documents of Text1: each text lives in a widget document of its own, prepared
// while a long load runs and swapped in when shown.

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVariant>
#include <algorithm>
#include <new>
#include <utility>

#include "editor/long_line_view.h"
#include "editor/page_editor.h"
#include "editor/page_editor_parts.h"
#include "editor/scintilla_view.h"
#include "editor/widget_colouring.h"
#include "html/html_colouring.h"
#include "text/text_codec.h"

using namespace page_editor_parts;

void page_editor::set_text(const text_rope& text) {
    if (!prepared_.text.same_version(text)) drop_prepared();
    // What the view is told: a stretch that changed, or the whole text.
    struct {
        bool whole = false;
        qsizetype position = 0, removed = 0, inserted = 0;
    } change;
    if (!text.same_version(this->text())) {
        change.whole = true;
        // The editor puts the text in itself, piece by piece or by a swap of documents; the
        // widget's notices of those pieces would only rebuild the rope it is given.
        const own_edit edit(this);
        const long notices = SendScintilla(sci::SCI_GETMODEVENTMASK);
        SendScintilla(sci::SCI_SETMODEVENTMASK, 0L);
        const auto kept = std::find_if(kept_.begin(), kept_.end(), [&text](const kept_document& d) {
            return d.text.same_version(text);
        });
        if (prepared_.document && prepared_.text.same_version(text) && prepared_.plain == locked_) {
            // A text prepare_text filled in: its document, given the editor's settings.
            void* document = std::exchange(prepared_.document, nullptr);
            prepared_.text = {};
            show_document(document, true);
        } else if (kept != kept_.end()) {
            // A page brought back as it was left: its own document, still coloured.
            void* document = kept->document;
            kept_.erase(kept);
            show_document(document, false);
        } else {
            const text_rope::common_ends same = text_rope::common(rope_, text);
            const qsizetype changed =
                std::max(rope_.size(), text.size()) - same.prefix - same.suffix;
            if (changed > largest_change_in_place_) {
                // Another page, or the whole page changed (Hide Tags, Replace All): the text
                // goes into a document of its own, and the one it replaces is kept for a
                // page switch, a Restore Tags or an Undo that brings that text back.
                void* document = room_.document && room_.plain == locked_
                                     ? std::exchange(room_.document, nullptr)
                                     : new_document(text.size());
                show_document(document, true);
                insert_pieces(text, 0, text.size(), 0);
            } else {
                // Only the stretch between what both texts share at their start and at their
                // end goes to the widget: an Undo of one character costs that stretch, and
                // the widget keeps its colouring of the rest.
                const qsizetype removed_end = rope_.size() - same.suffix;
                if (removed_end > same.prefix) {
                    SendScintilla(sci::SCI_DELETERANGE, static_cast<unsigned long>(same.prefix),
                                  static_cast<long>(removed_end - same.prefix));
                }
                insert_pieces(text, same.prefix, text.size() - same.suffix - same.prefix,
                              same.prefix);
                change = {false, same.prefix, std::max<qsizetype>(0, removed_end - same.prefix),
                          text.size() - same.suffix - same.prefix};
            }
        }
        SendScintilla(sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(notices));
        pending_position_ = -1;
        // The rope given is the text now shown; should the widget have taken less of it (out
        // of memory), the rope holds what the widget holds.
        rope_ = text_length() == text.size() ? text : text_rope(text_bytes());
        fit_line_number_margin();
        if (change.whole) {
            colouring_->text_replaced(rope_);
        } else {
            colouring_->text_changed(change.position, change.removed, change.inserted);
        }
    }
    drop_prepared();
    drop_room();
    const bool was_long = long_lines_shown();
    choose_view();
    if (change.whole || was_long != long_lines_shown()) {
        shown_view_->text_replaced();
    } else if (change.removed > 0 || change.inserted > 0) {
        shown_view_->text_changed(change.position, change.removed, change.inserted);
    }
    show_page_format();
    shown_view_->set_selection(0, 0, editor_view::scrolling::to_caret);
}

void page_editor::insert_pieces(const text_rope& text, qsizetype from, qsizetype length,
                                qsizetype at) {
    text.for_each_piece(from, length, [this, &at](const char* data, qsizetype size) {
        SendScintilla(sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at),
                      static_cast<long>(at));
        SendScintilla(sci::SCI_REPLACETARGET, static_cast<unsigned long>(size), data);
        at += size;
    });
}

bool page_editor::prepare_text(const text_rope& text, page_format::encoding encoding,
                               const progress_function& progress, qsizetype piece) {
    drop_prepared();
    // A widget of its own, never shown, fills the document: set up while it is empty (a code
    // page set on a full document costs the widget a pass over every line), without notices
    // and without anything laid out or painted.
    void* document = new_document(text.size());
    filler_->SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, document);
    filler_->SendScintilla(
        sci::SCI_SETCODEPAGE,
        static_cast<unsigned long>(encoding == page_format::encoding::utf8 ? long(sci::SC_CP_UTF8)
                                                                           : 0L));
    filler_->SendScintilla(sci::SCI_SETUNDOCOLLECTION, 0L);
    piece = std::max<qsizetype>(piece, 1);
    bool going = document != nullptr;
    try {
        for (qsizetype done = 0; going && done < text.size();) {
            const qsizetype length = std::min(piece, text.size() - done);
            qsizetype at = done;
            text.for_each_piece(done, length, [this, &at](const char* data, qsizetype size) {
                filler_->SendScintilla(sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at),
                                       static_cast<long>(at));
                filler_->SendScintilla(sci::SCI_REPLACETARGET, static_cast<unsigned long>(size),
                                       data);
                at += size;
            });
            done += length;
            // One the widget could not take whole (out of memory) is given up too.
            going = filler_->SendScintilla(sci::SCI_GETLENGTH) == done && progress(done);
        }
    } catch (const std::bad_alloc&) {
        going = false;  // out of memory on the way: the document goes, as after a Cancel
    }
    if (going)
        prepared_ = {text, document, locked_};  // the editor's hold on it from now on
    else if (document)
        SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, document);
    filler_->SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, 0L);  // an empty one of its own
    return going;
}

void page_editor::make_room(qsizetype bytes) {
    drop_room();
    room_ = {new_document(bytes), locked_};
}

void page_editor::drop_room() {
    if (room_.document) SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, room_.document);
    room_ = {};
}

void page_editor::drop_prepared() {
    if (prepared_.document) SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, prepared_.document);
    prepared_ = {};
}

void* page_editor::new_document(qsizetype bytes) {
    // The widget that makes a document starts its own view's line map afresh, whatever
    // document it shows (one line, not scrolled): the widget that never shows one makes them,
    // so that the page on screen keeps its lines while the next one is filled.
    if (!filler_) {
        filler_ = std::make_unique<QsciScintillaBase>();
        filler_->SendScintilla(sci::SCI_SETMODEVENTMASK, 0L);
    }
    // Room for the whole text from the start: filled piece by piece, the widget would
    // otherwise move its buffers again and again as they grow. Text shown plain (tags
    // hidden) needs no room for colours.
    return reinterpret_cast<void*>(
        filler_->SendScintilla(sci::SCI_CREATEDOCUMENT, static_cast<unsigned long>(bytes),
                               static_cast<long>(locked_ ? sci::SC_DOCUMENTOPTION_STYLES_NONE
                                                         : sci::SC_DOCUMENTOPTION_DEFAULT)));
}

void page_editor::show_document(void* document, bool fresh) {
    // The shown document is kept with its text; the oldest kept ones go once there are too
    // many or they hold too much.
    void* shown = reinterpret_cast<void*>(SendScintilla(sci::SCI_GETDOCPOINTER));
    SendScintilla(sci::SCI_ADDREFDOCUMENT, 0UL, shown);
    kept_.push_back({rope_, shown});
    SendScintilla(sci::SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, document);  // the widget holds it now
    qsizetype kept_bytes = 0;
    for (const kept_document& d : kept_) kept_bytes += d.text.size();
    while (!kept_.empty() && (kept_.size() > kept_document_limit || kept_bytes > kept_byte_limit)) {
        kept_bytes -= kept_.front().text.size();
        SendScintilla(sci::SCI_RELEASEDOCUMENT, 0UL, kept_.front().document);
        kept_.erase(kept_.begin());
    }
    if (fresh) {
        configure_document(code_page());
    } else if (!locked_ && SendScintilla(sci::SCI_GETLEXER) != sci::SCLEX_CONTAINER) {
        set_html_lexer();  // a text made while tags were hidden, shown with its tags' colours
    }
}

void page_editor::configure_document(long code_page) {
    // What a document holds of its own, set while it is empty so that nothing is lexed yet.
    SendScintilla(sci::SCI_SETCODEPAGE, static_cast<unsigned long>(code_page));
    SendScintilla(sci::SCI_SETEOLMODE, static_cast<unsigned long>(sci::SC_EOL_CRLF));
    SendScintilla(sci::SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(sci::SCI_SETTABWIDTH, 8UL);
    if (locked_) {
        SendScintilla(sci::SCI_SETLEXER, static_cast<unsigned long>(sci::SCLEX_NULL));
    } else {
        set_html_lexer();
    }
}

void page_editor::set_html_lexer() {
    // The editor's own colouring styles the document, asked by the widget (the styles belong
    // to the view and stay as they are). Nothing is styled before the next paint.
    SendScintilla(sci::SCI_SETLEXER, static_cast<unsigned long>(sci::SCLEX_CONTAINER));
}
