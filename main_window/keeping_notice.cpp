/*
 * Hands the recovery code a callback that shows each reported problem in a label laid over the
 * editor. The label is a child of the editor, made at the first problem and found again by its
 * object name, so no pointer to it is kept here. It filters the editor's events to follow its
 * size.
 */
#include "main_window/keeping_notice.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "editor/page_editor.h"
#include "files/recovery.h"

namespace keeping_notice {
namespace {

const char* const notice_name = "keeping_notice";

class notice_label : public QLabel {
  public:
    explicit notice_label(page_editor* editor) : QLabel(editor), editor_(editor) {
        setObjectName(QLatin1String(notice_name));
        setFocusPolicy(Qt::NoFocus);
        setWordWrap(true);
        setMargin(6);
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Warning"));
        editor->installEventFilter(this);
        hide();
    }

    void tell(const QString& problem) {
        setText(problem + QStringLiteral("\n(Click this notice to close it.)"));
        place();
        show();
        raise();
    }

  protected:
    void mousePressEvent(QMouseEvent*) override { hide(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A resize while the notice is hidden needs no work, because tell() places it afresh
        // before showing it.
        if (watched == editor_ && event->type() == QEvent::Resize && isVisible()) place();
        return QLabel::eventFilter(watched, event);
    }

  private:
    // Across the editor's foot, as tall as its text needs.
    void place() {
        const int width = editor_->width();
        // A text taller than the editor is cut to the editor's height: if it needs 300 pixels and
        // there are 200, the notice starts at 0 and covers all 200.
        const int height = std::min(heightForWidth(width), editor_->height());
        setGeometry(0, editor_->height() - height, width, height);
    }

    page_editor* editor_;
};

}  // namespace

void attach(page_editor* editor) {
    recovery::set_problem_notice(
        [shown_over = QPointer<page_editor>(editor)](const QString& problem) {
            // The callback may be called after the editor is gone; it then returns false, and true
            // once the notice is up.
            if (!shown_over) return false;
            auto* notice = shown_over->findChild<notice_label*>(QLatin1String(notice_name),
                                                                Qt::FindDirectChildrenOnly);
            if (!notice) notice = new notice_label(shown_over);
            notice->tell(problem);
            return true;
        });
}

QLabel* notice_of(page_editor* editor) {
    return editor->findChild<QLabel*>(QLatin1String(notice_name), Qt::FindDirectChildrenOnly);
}

}  // namespace keeping_notice
