/*
 * Lets the user put a URL together from five boxes and returns it to the dialog that asked. A
 * click on a protocol button fills the read-only scheme box; the File button also runs the file
 * chooser, whose path goes through path_to_url into the file box. OK joins the boxes with
 * assemble_url and stores the result before closing. show then reads that result, and fetch_into
 * decides what a missing one does to the caller's field.
 */
#include "tag_dialogs/url_tag.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "files/file_chooser.h"
#include "tag_dialogs/tag_dialog.h"

namespace url_tag {

// Domain "host", port "80", file "a.htm" and target "top" add "host:80/a.htm#top" to the scheme.
QString assemble_url(const QString& scheme, const QString& domain, const QString& port,
                     const QString& file, const QString& target) {
    QString url = scheme + domain;
    if (!port.isEmpty()) url += QLatin1Char(':') + port;
    if (!file.isEmpty()) url += domain.isEmpty() ? file : QLatin1Char('/') + file;
    if (!target.isEmpty()) url += QLatin1Char('#') + target;
    return url;
}

// Works through the path one character at a time, so the "%" of an inserted sequence is not
// encoded again: "/home/100%.htm" becomes "home/100%25.htm". One leading slash goes, as the scheme
// supplies it.
QString path_to_url(const QString& path) {
    const QString local = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    QString url;
    url.reserve(local.size());
    for (const QChar c : local) {
        switch (c.unicode()) {
            case '%':
                url += QLatin1String("%25");
                break;
            case '#':
                url += QLatin1String("%23");
                break;
            case '?':
                url += QLatin1String("%3F");
                break;
            case '"':
                url += QLatin1String("%22");
                break;
            case ' ':
                url += QLatin1String("%20");
                break;
            default:
                url += c;
        }
    }
    return url;
}

namespace {

struct scheme_option {
    const char* caption;
    const char* scheme;
    int column;
    int row;
};

// Option1 to Option10, in their three columns on screen.
constexpr scheme_option scheme_options[] = {
    {"World Wide Web", "http://", 0, 0},
    {"FTP Site", "ftp://", 0, 1},
    {"Send E-mail", "mailto:", 0, 2},
    {"Gopher Site", "gopher://", 0, 3},
    {"Telnet Session", "telnet://", 1, 0},
    {"Usenet Newsgroup", "news:", 1, 1},
    {"WAIS Database", "wais://", 1, 2},
    {"Local Host", "file://localhost/", 1, 3},
    {"File", "file:///", 2, 0},
    {"None", "", 2, 1},
};
// A zero-based index into scheme_options, so it has to move along with the "File" entry.
constexpr int file_option = 8;  // Option9, "File"

class url_builder : public tag_dialog {
  public:
    explicit url_builder(QWidget* parent)
        : tag_dialog(parent, QStringLiteral("url_tag"), QStringLiteral("URL Constructor"), 8250,
                     2520) {
        add_label("Label2", QStringLiteral("Protocol"), 120, 120, 1500);
        add_label("Label3", QStringLiteral("Domain Name"), 1740, 120, 2300);
        add_label("Label4", QStringLiteral("Port"), 4230, 120, 700);
        add_label("Label5", QStringLiteral("File Name"), 5070, 120, 1700);
        add_label("Label6", QStringLiteral("Target"), 6960, 120, 1170);
        scheme_ = add_text_box("Text1", 120, 405, 1500);
        scheme_->setReadOnly(true);
        scheme_->setText(QStringLiteral("http://"));
        domain_ = add_text_box("Text2", 1740, 405, 2300);
        add_label("Label1", QStringLiteral(":"), 4080, 435, 120);
        port_ = add_text_box("Text3", 4230, 405, 660);
        port_->setMaxLength(3);
        add_label("Label7", QStringLiteral("/"), 4920, 435, 120);
        file_ = add_text_box("Text4", 5070, 405, 1700);
        // "#" is wider than ":" and "/": it takes the whole gap between its boxes.
        add_label("Label8", QStringLiteral("#"), 6780, 435, 180);
        target_ = add_text_box("Text5", 6960, 405, 1170);

        auto* group = new QButtonGroup(this);
        // The bound is the length of scheme_options and has to change with it.
        for (int i = 0; i < 10; ++i) {
            const scheme_option& option = scheme_options[i];
            auto* button = new QRadioButton(QLatin1String(option.caption));
            button->setObjectName(QStringLiteral("Option%1").arg(i + 1));
            group->addButton(button);
            // Option6 has column 1 and row 1, which puts it at left 2400 and top 1305.
            place(button, 120 + option.column * 2280, 960 + option.row * 345, 2200, 285);
            connect(button, &QRadioButton::clicked, this, [this, i] { select_scheme(i); });
            // setChecked does not emit clicked, so select_scheme is not run for the first option;
            // its scheme was put into the box above.
            if (i == 0) button->setChecked(true);
        }
        add_ok_cancel(
            "Command1", "Command2", 6960, 1020, [this] { ok(); }, {}, true);
    }

    // The URL of the boxes once OK has closed the builder; nothing after Cancel.
    const std::optional<QString>& result() const { return result_; }

  protected:
    void activate() override { domain_->setFocus(); }

  private:
    void select_scheme(int option) {
        scheme_->setText(QLatin1String(scheme_options[option].scheme));
        // clicked also comes from a button that is already checked, so a second click on "File"
        // opens the chooser again.
        if (option != file_option) return;
        // The callbacks only change picked_file_; the file box is set once, after the call. The
        // second callback clears it, which empties the box too.
        file_chooser::show(
            file_chooser::kind::local_file, this,
            [this](const QString& path, const QString&) {
                picked_file_ = path_to_url(path);
                return file_chooser::ok_outcome::hide;
            },
            [this] { picked_file_.clear(); });
        // The chooser has closed: what it returned becomes the file name (its close box
        // leaves the last file picked in this builder).
        file_->setText(picked_file_);
        run_activation_step(this);
    }

    // result_ is set before finish so that it is there when exec_child returns in show. Cancel
    // runs finish alone and leaves it empty.
    void ok() {
        result_ = assemble_url(scheme_->text(), domain_->text(), port_->text(), file_->text(),
                               target_->text());
        finish();
    }

    QLineEdit* scheme_;
    QLineEdit* domain_;
    QLineEdit* port_;
    QLineEdit* file_;
    QLineEdit* target_;
    QString picked_file_;
    std::optional<QString> result_;
};

}  // namespace

std::optional<QString> show(QWidget* owner) {
    url_builder builder(owner);
    exec_child(&builder, owner);
    // A close by the box is sorted out first, so it gives no URL whatever the builder holds.
    if (builder.closed_by_box()) return std::nullopt;
    return builder.result();
}

void fetch_into(QLineEdit* field, QWidget* owner, caller kind) {
    const std::optional<QString> url = show(owner);
    // Past this line a missing URL can only belong to a copy_always caller, and value_or turns it
    // into the empty string. OK with "None" and empty boxes is different: that URL is present but
    // empty, and it empties the field of either kind of caller.
    if (!url && kind == caller::cancel_aware) return;
    field->setText(url.value_or(QString()));
}

}  // namespace url_tag
