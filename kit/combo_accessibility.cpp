/*
 * Answers Qt's requests for a combo box's accessible interface with an adapter that reads name,
 * value, state and children from the live box at each call. install() registers combo_factory,
 * which makes one adapter per box; the adapter keeps no copy of its own, so a box that turns
 * editable is told correctly at the next query. Qt caches an interface once it is made, so
 * install() has to run before a box is first asked about.
 */
#include "kit/combo_accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace combo_accessibility {
namespace {

class combo_accessible : public QAccessibleWidget {
  public:
    explicit combo_accessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // With a buddy label "Dri&ve" and "/" chosen, the name is "Drive" and the value "/"; with
    // neither an accessible name nor a label, both are "/".
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
            const QString label = label_text();
            return label.isEmpty() ? value() : label;
        }
        if (kind == QAccessible::Value) return value();
        return QAccessibleWidget::text(kind);
    }

    // The list that drops down, and the edit field of an editable box.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    // The numbering must agree with childCount() and indexOfChild(): 0 is the list, 1 the edit
    // field, which exists only while the box is editable.
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable()) {
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }
    // An editable box passes its focus on to its edit field, which never has it itself.
    QAccessibleInterface* focusChild() const override {
        return box()->isEditable() ? child(1) : nullptr;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            // Both actions toggle, so pressing an open box closes it.
            if (box()->view()->isVisible()) {
                box()->hidePopup();
            } else {
                box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    // The cast holds because combo_factory makes this class for a QComboBox only.
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    // The text of a label whose buddy the box is, without its mnemonic mark.
    QString label_text() const {
        QWidget* parent = widget()->parentWidget();
        if (!parent) return {};
        // Only the box's siblings are searched, so a buddy label inside another container is not
        // found.
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->buddy() != widget()) continue;
            QString text = label->text();
            // "&&" stands for a real ampersand and is parked as \x01 while the single marks are
            // removed: "Cut && &Paste" becomes "Cut & Paste".
            text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
            return text.replace(QLatin1Char('\x01'), QLatin1Char('&')).simplified();
        }
        return {};
    }
    QString value() const {
        return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    }
};

// Null leaves the object to Qt's other factories.
QAccessibleInterface* combo_factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (auto* box = qobject_cast<QComboBox*>(object)) return new combo_accessible(box);
    return nullptr;
}

}  // namespace

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(combo_factory);
        return true;
    }();
    (void)installed;
}

}  // namespace combo_accessibility
