#pragma once

// The widget wraps the lines of a page that it has not shown yet in idle time, in slices of
// about 10 ms run back to back from a timer of its own: after a big page is opened with Word
// Wrap on, the user-interface thread is busy for seconds (10 MB) or half a minute (100 MB), and
// every slice moves the scroll bar. On a page longer than wrapped_in_idle this holds that
// timer, so the widget wraps only the lines it shows, as it shows them; the caret keys on a
// wrapped page never ask it to wrap the rest (wrapped_caret), and the scroll bar counts a line
// not wrapped yet as one row. On a shorter page (a second of wrapping at most) the widget wraps
// the whole page in idle time, as before, and its scroll bar is exact.
//
// The timer is a child of the widget's inner object (the one its direct pointer points to),
// made the first time the widget has lines to wrap.

#include <QObject>
#include <QPointer>

class QsciScintillaBase;
class QTimer;

class idle_wrapping : public QObject {
    Q_OBJECT

  public:
    explicit idle_wrapping(QsciScintillaBase* widget);
    static constexpr long wrapped_in_idle = 1L << 20;
    // Lets the widget go on wrapping in idle time once the page is short enough again (another
    // page shown, text deleted): called after each paint.
    void release_if_short();
    // Whether the widget's idle wrapping is held now (tests).
    bool held() const { return held_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool page_is_long() const;

    QsciScintillaBase* widget_;
    QPointer<QObject> timer_;
    bool held_ = false;
};
