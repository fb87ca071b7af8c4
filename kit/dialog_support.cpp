#include "kit/dialog_support.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <vector>

#include "kit/combo_accessibility.h"

namespace twips {

namespace {
double pixels_per_twip() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi / 1440.0;
}
}  // namespace

int to_pixels(int twips) {
    return qRound(twips * pixels_per_twip());
}
int from_pixels(int pixels) {
    return qRound(pixels / pixels_per_twip());
}
QRect rect(int left, int top, int width, int height) {
    return QRect(to_pixels(left), to_pixels(top), to_pixels(width), to_pixels(height));
}

}  // namespace twips

namespace {

// Runs a window's activation step when the window is shown, and when run_activation_step()
// asks for it.
class activation_filter : public QObject {
  public:
    activation_filter(QWidget* window, std::function<void()> step)
        : QObject(window), step_(std::move(step)) {
        setObjectName(QStringLiteral("activation_filter"));
    }

    void run() { step_(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent()) return false;
        if (event->type() == QEvent::Show && !static_cast<QWidget*>(parent())->isMinimized()) run();
        return false;
    }

  private:
    std::function<void()> step_;
};

activation_filter* find_filter(QWidget* window) {
    return window ? window->findChild<activation_filter*>(QStringLiteral("activation_filter"),
                                                          Qt::FindDirectChildrenOnly)
                  : nullptr;
}

}  // namespace

void set_activation_step(QWidget* window, std::function<void()> step) {
    delete find_filter(window);
    window->installEventFilter(new activation_filter(window, std::move(step)));
}

void run_activation_step(QWidget* window) {
    if (activation_filter* filter = find_filter(window)) filter->run();
}

void set_tab_order(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

busy_pointer::busy_pointer() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
busy_pointer::~busy_pointer() {
    QApplication::restoreOverrideCursor();
}

modal_dialog::modal_dialog(QWidget* parent, const QString& name, const QString& caption,
                           int width_twips, int height_twips)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(twips::to_pixels(width_twips), twips::to_pixels(height_twips));
    set_activation_step(this, [this] { activate(); });
}

void modal_dialog::place(QWidget* control, int left, int top, int width, int height) {
    control->setParent(this);
    control->setGeometry(twips::rect(left, top, width, height));
}

namespace {

void grow_to_height(QWidget* box, int wanted) {
    const QRect place = box->geometry();
    if (place.height() >= wanted) return;
    box->setGeometry(place.x(), place.center().y() - (wanted - 1) / 2, place.width(), wanted);
}

}  // namespace

// A single-line box laid out in twips can come out lower than the style draws a line of text
// in: descenders and accents would touch the frame. Such a box grows to the style's height
// about its own centre, so the rows keep their places.
void fit_single_line_boxes(QWidget* window) {
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->hasFrame() || qobject_cast<QComboBox*>(box->parentWidget())) continue;
        grow_to_height(box, box->sizeHint().height());
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        grow_to_height(box, box->sizeHint().height());
    }
}

namespace {

bool is_field(QWidget* widget) {
    if (qobject_cast<QLineEdit*>(widget)) {
        // The line of a combo box or spin box is named with its box.
        QWidget* parent = widget->parentWidget();
        return !qobject_cast<QComboBox*>(parent) && !qobject_cast<QAbstractSpinBox*>(parent);
    }
    return qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
           qobject_cast<QAbstractSlider*>(widget);
}

QString spoken_text(const QLabel* label) {
    QString text = label->text();
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.simplified();
}

// The label that stands for field: the nearest one ending left of it in its row, else the
// nearest one above it that overlaps it across; nullptr when none is near.
QLabel* label_for(QWidget* window, QWidget* field, const QList<QLabel*>& labels) {
    const QRect place(field->mapTo(window, QPoint(0, 0)), field->size());
    const int slack = 4;
    QLabel* best = nullptr;
    int best_distance = 0;
    bool best_beside = false;
    for (QLabel* label : labels) {
        const QRect at(label->mapTo(window, QPoint(0, 0)), label->size());
        const bool same_row = at.top() < place.bottom() && at.bottom() > place.top();
        const bool same_column = at.left() < place.right() && at.right() > place.left();
        if (same_row && at.right() <= place.left() + slack) {
            const int distance = place.left() - at.right();
            if (!best_beside || distance < best_distance) {
                best = label;
                best_distance = distance;
                best_beside = true;
            }
        } else if (!best_beside && same_column && at.bottom() <= place.top() + slack) {
            const int distance = place.top() - at.bottom();
            if (distance <= 2 * at.height() + slack && (!best || distance < best_distance)) {
                best = label;
                best_distance = distance;
            }
        }
    }
    return best;
}

}  // namespace

void name_fields_by_their_labels(QWidget* window) {
    combo_accessibility::install();
    // A label that is only a separator between boxes (":" "/" "#") names none of them.
    const auto says_something = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    QList<QLabel*> labels;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window) && says_something(spoken_text(label))) labels.append(label);
    }
    for (QWidget* field : window->findChildren<QWidget*>()) {
        if (!is_field(field) || !field->accessibleName().isEmpty()) continue;
        if (QLabel* label = label_for(window, field, labels)) {
            field->setAccessibleName(spoken_text(label));
            if (!label->buddy()) label->setBuddy(field);
            continue;
        }
        QString name = window->windowTitle();  // the one field of its kind in the window
        for (QWidget* up = field->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (auto* frame = qobject_cast<QGroupBox*>(up); frame && !frame->title().isEmpty()) {
                name = frame->title().remove(QLatin1Char('&'));
                break;
            }
        }
        field->setAccessibleName(name);
    }
    // The edit field of a combo box is reached by the keyboard on its own: it takes its box's
    // name.
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        QLineEdit* line = box->lineEdit();
        if (line && line->accessibleName().isEmpty())
            line->setAccessibleName(box->accessibleName());
    }
}

void modal_dialog::showEvent(QShowEvent* event) {
    fit_single_line_boxes(this);
    name_fields_by_their_labels(this);
    closed_by_box_ = false;
    QDialog::showEvent(event);
}

void modal_dialog::closeEvent(QCloseEvent* event) {
    closed_by_box_ = true;
    QDialog::closeEvent(event);
}

void modal_dialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A button that is not the default ignores Enter; it still is the one the user means.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    if (event->matches(QKeySequence::Cancel) && escape_button_ && escape_button_->isEnabled()) {
        escape_button_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void modal_dialog::reject() {
    closed_by_box_ = true;
    QDialog::reject();
}

namespace {

std::vector<kept_dialog_base*>& kept_dialogs() {
    static std::vector<kept_dialog_base*> all;
    return all;
}

}  // namespace

kept_dialog_base::kept_dialog_base() {
    kept_dialogs().push_back(this);
}

kept_dialog_base::kept_dialog_base(const kept_dialog_base&) {
    kept_dialogs().push_back(this);
}

kept_dialog_base::~kept_dialog_base() {
    std::erase(kept_dialogs(), this);
}

void discard_kept_dialogs() {
    // A discarded dialog may hold kept dialogs of its own (the form constructor's input
    // dialogs), which leave the list as it goes.
    const std::vector<kept_dialog_base*> all = kept_dialogs();
    for (kept_dialog_base* kept : all) {
        if (std::find(kept_dialogs().begin(), kept_dialogs().end(), kept) != kept_dialogs().end()) {
            kept->discard();
        }
    }
}

QWidget* outermost_window(QWidget* owner) {
    QWidget* window = owner ? owner->window() : nullptr;
    while (window && window->parentWidget()) window = window->parentWidget()->window();
    return window;
}

void take_back_activation(QWidget* window) {
    // Not every window system gives the focus back to the window under a closed dialog (a
    // session without a window manager leaves it nowhere): the keys typed next would be lost.
    if (window && window->isVisible() && !window->isMinimized()) window->activateWindow();
}

int exec_child(QDialog* child, QWidget* owner) {
    const int result = child->exec();
    if (owner) take_back_activation(owner->window());
    run_activation_step(owner);
    return result;
}
