#pragma once

// One row of the main window's menu bar. The bar runs on into a second row when the window's
// width cannot hold it; for the keyboard the two rows are one bar: Alt highlights the first
// title of the first row, and Left and Right run on from the end of one row into the other,
// so every title can be reached without the mouse.

#include <QMenuBar>
#include <QPointer>

class menu_row : public QMenuBar {
  public:
    explicit menu_row(QWidget* parent = nullptr);

    // first answers Alt; second continues it. Each runs on into the other.
    static void link(menu_row* first, menu_row* second);

    // F10: the first menu open and the keyboard in the bar, as after Alt and Down. Left and
    // Right walk the titles; Escape closes the menu with its title highlighted, as after
    // Alt, and Escape again goes back to where the keyboard was.
    void open_first_menu();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<QAction*> reachable_entries() const;
    // Takes the keyboard over from the other row at this row's first (or last) title.
    void enter(bool at_start);

    menu_row* other_ = nullptr;
    bool first_ = true;
    QPointer<QWidget> return_focus_;
};
