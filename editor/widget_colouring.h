#pragma once

// The HTML colours of the widget's view: html_colouring as the widget's container lexer. The
// widget asks for styles up to a position; only what it shows is styled, from the nearest
// kept state, so a jump to the end of a page of 100 MB styles a screenful and not the page.
// Which stretches hold their styles is kept here, not left to the widget (which holds all
// bytes before its "end styled" position to be styled). The kept states of a page are found
// on a thread of their own after the page is shown, from an unchanging copy of its text;
// until they are there, a stretch far from every known state is styled from a guess and
// styled again once they come.

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "html/html_colouring.h"
#include "text/text_rope.h"

class QsciScintillaBase;

class widget_colouring : public QObject {
    Q_OBJECT

  public:
    explicit widget_colouring(QsciScintillaBase* widget);
    ~widget_colouring() override;

    // Colours on, or everything in style 0 (the widget then has no lexer: tags are hidden).
    void set_on(bool on);
    // The shown document holds text, which may have nothing to do with the one before.
    void text_replaced(const text_rope& text);
    // removed bytes at position became inserted ones in the shown document.
    void text_changed(qsizetype position, qsizetype removed, qsizetype inserted);

    // Before the widget paints: what it is going to show and is not styled yet is asked for.
    void before_paint();
    void after_paint() { painting_ = false; }
    // The widget's request for styles up to end.
    void style_needed(qsizetype end);

    // Pages at least this long have their kept states found on a thread of their own; for
    // shorter ones finding them on the way costs less than a millisecond.
    static constexpr qsizetype threaded_from = 256 * 1024;
    // Whether the kept states of the shown page are all known (tests wait for it).
    bool states_known() const { return !worker_.joinable() || found_; }

  private:
    // The stretch of the document the widget shows now, by whole lines.
    std::pair<qsizetype, qsizetype> shown_range() const;
    void style(qsizetype from, qsizetype to);
    void style_range(qsizetype from, qsizetype to);
    // Stretches styled: sorted, apart from one another.
    void mark_styled(qsizetype from, qsizetype to,
                     std::vector<std::pair<qsizetype, qsizetype>>& set);
    void forget_from(qsizetype position, std::vector<std::pair<qsizetype, qsizetype>>& set);
    void stop_worker();
    void take_found(unsigned generation, std::vector<html_colouring::checkpoint> found);

    QsciScintillaBase* widget_;
    html_colouring colouring_;
    bool on_ = true;
    bool painting_ = false;
    void* document_ = nullptr;
    std::vector<std::pair<qsizetype, qsizetype>> styled_;
    std::vector<std::pair<qsizetype, qsizetype>> guessed_;  // styled from a guess
    std::vector<uint8_t> styles_;
    // The thread that finds the kept states, the page it works for, and the changes made to the
    // page since its copy was taken, to be applied to what it finds.
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    unsigned generation_ = 0;
    bool found_ = false;
    struct change {
        qsizetype position, removed, inserted;
    };
    std::vector<change> changes_since_copy_;
};
