#include "main_window/help_window.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace help_window {

void show_topic(QWidget* owner, int topic) {
    static QPointer<QTextBrowser> browser;
    if (!browser) {
        browser = new QTextBrowser(owner);
        browser->setWindowFlags(Qt::Window);
        browser->setObjectName(QStringLiteral("help_window"));
        browser->setWindowTitle(QStringLiteral("Elvarin Help"));
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->resize(720, 560);
        browser->setSource(QUrl(QStringLiteral("qrc:/elvarin/help.html")));
    }
    browser->scrollToAnchor(QStringLiteral("topic%1").arg(topic));
    browser->show();
    browser->raise();
    browser->activateWindow();
}

}  // namespace help_window
