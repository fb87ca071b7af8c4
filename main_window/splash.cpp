/*
 * Shows the start-up picture and the about box, two borderless modal windows of one class. Each is
 * built on the stack with its labels as Qt children, told which widgets close it, and then run
 * until it is closed, so the whole window is gone when the function returns. Sizes and places are
 * given in twips and converted to pixels.
 */
#include "main_window/splash.h"

#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "kit/dialog_support.h"

namespace splash {
namespace {

// A borderless modal window with the four edge lines, closed or hidden by a click on any of
// the widgets it names.
class borderless_window : public QDialog {
  public:
    borderless_window(QWidget* owner, const QString& name, int width, int height)
        : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool) {
        setObjectName(name);
        setModal(true);
        setFixedSize(twips::to_pixels(width), twips::to_pixels(height));
    }

    // The window filters the widget's events and so sees a press before the widget does. It may
    // also be given itself, as show_about does.
    void close_on_click(QWidget* widget) {
        widget->installEventFilter(this);
        clickable_.append(widget);
    }

    // Any key closes it too (a modifier held alone does not), so the keyboard gets past it.
    void close_on_key() { closes_on_key_ = true; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && clickable_.contains(watched)) {
            accept();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Without close_on_key, keys keep their usual QDialog meaning, so Escape still closes the
        // about box.
        if (closes_on_key_ && !is_modifier(event->key())) {
            accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        // An outline drawn by drawRect reaches one pixel past its width and height. A window 234
        // pixels wide therefore draws 233, which puts the right edge on column 233, its last.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    // The lock keys count as modifiers too. With Shift+A, the window stays at Shift and closes at
    // A.
    static bool is_modifier(int key) {
        switch (key) {
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
            case Qt::Key_Super_L:
            case Qt::Key_Super_R:
            case Qt::Key_Hyper_L:
            case Qt::Key_Hyper_R:
            case Qt::Key_CapsLock:
            case Qt::Key_NumLock:
                return true;
            default:
                return false;
        }
    }

    QList<QObject*> clickable_;
    bool closes_on_key_ = false;
};

QLabel* picture(QWidget* parent, const QString& resource, QRect place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Picture1"));
    label->setGeometry(place);
    // An icon may give a smaller pixmap than asked for; the centring below then keeps it in the
    // middle of its place.
    label->setPixmap(QIcon(resource).pixmap(place.size()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* text_label(QWidget* parent, const QString& name, const QString& text, QRect place,
                   double points) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

void show_start_up(QWidget* owner) {
    borderless_window window(owner, QStringLiteral("start_up"), 3510, 3630);
    window.move(twips::to_pixels(2850), twips::to_pixels(1710));
    auto* frame = new QFrame(&window);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(twips::rect(120, 120, 3255, 3375));
    // The place is relative to the frame, not the window: 120 in a frame that itself starts at 120
    // puts the picture 240 twips from the window's left edge.
    QLabel* image =
        picture(frame, QStringLiteral(":/elvarin/splash.svg"), twips::rect(120, 240, 3015, 3015));
    window.close_on_click(frame);
    window.close_on_click(image);
    window.close_on_key();
    window.exec();
}

void show_about(QWidget* owner) {
    borderless_window window(owner, QStringLiteral("about_elvarin"), 5535, 2310);
    window.move(twips::to_pixels(1965), twips::to_pixels(2580));
    window.setWindowIcon(QIcon(QStringLiteral(":/elvarin/icon.svg")));
    auto* frame = new QFrame(&window);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(twips::rect(240, 120, 5055, 1935));
    QLabel* icon =
        picture(frame, QStringLiteral(":/elvarin/icon.svg"), twips::rect(240, 360, 495, 495));
    QLabel* title =
        text_label(frame, QStringLiteral("Label1"), QStringLiteral("Elvarin HTML Editor"),
                   twips::rect(840, 360, 4140, 495), 18);
    QLabel* version = text_label(frame, QStringLiteral("Label2"), QStringLiteral("Version 1.0"),
                                 twips::rect(1920, 960, 1800, 375), 12);
    // The casts give the braced list one element type, which the loop needs. The frame is not
    // named: a plain QFrame ignores a press, and Qt passes it on to the window, which is.
    for (QWidget* clickable : {static_cast<QWidget*>(&window), static_cast<QWidget*>(icon),
                               static_cast<QWidget*>(title), static_cast<QWidget*>(version)}) {
        window.close_on_click(clickable);
    }
    exec_child(&window, owner);
}

}  // namespace splash
