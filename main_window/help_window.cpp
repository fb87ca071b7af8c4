/*
 * Keeps at most one help window: show_topic builds it when there is none, has place_on_screen fit
 * it to the screen, and otherwise only scrolls it to the topic and brings it forward.
 */
#include "main_window/help_window.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>

namespace help_window {
namespace {

// The whole window on the owner's screen, frame included, over the owner where there is room.
void place_on_screen(QWidget* help, QWidget* owner) {
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        help->resize(720, 560);
        return;
    }
    const QRect room = screen->availableGeometry();
    // Room for a title bar and borders the window system has not added yet.
    const QSize frame(16, 48);
    // On a free area of 1024 by 600 this gives 720 by 552, as 48 of the height are kept for the
    // frame.
    const QSize size(std::min(720, room.width() - frame.width()),
                     std::min(560, room.height() - frame.height()));
    help->resize(size);
    const QPoint wanted =
        owner ? owner->frameGeometry().topLeft() + QPoint(40, 40) : room.topLeft();
    // right() is the last column inside the area, hence the + 1. With 1024 columns from 0 the
    // furthest left edge is 1024 - 720 - 16 = 288, so an owner at 500 gives 288, not 540.
    const int left =
        std::clamp(wanted.x(), room.left(), room.right() + 1 - size.width() - frame.width());
    const int top =
        std::clamp(wanted.y(), room.top(), room.bottom() + 1 - size.height() - frame.height());
    help->move(left, top);
}

}  // namespace

void show_topic(QWidget* owner, int topic) {
    // Turns null when the window is deleted, on closing or along with its owner, so that the next
    // call builds a new one.
    static QPointer<QTextBrowser> browser;
    if (!browser) {
        browser = new QTextBrowser(owner);
        browser->setWindowFlags(Qt::Window);
        browser->setObjectName(QStringLiteral("help_window"));
        browser->setWindowTitle(QStringLiteral("Elvarin Help"));
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setSource(QUrl(QStringLiteral("qrc:/elvarin/help.html")));
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ControlModifier | Qt::Key_W)}) {
            auto* close = new QShortcut(key, browser);
            QObject::connect(close, &QShortcut::activated, browser, &QWidget::close);
        }
        place_on_screen(browser, owner);
    }
    browser->scrollToAnchor(QStringLiteral("topic%1").arg(topic));
    browser->show();
    browser->raise();
    browser->activateWindow();
}

}  // namespace help_window
