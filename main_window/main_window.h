#pragma once

// Main_Window: the editor Text1 with the Back, page and Next buttons under it, and the menu
// bar that carries every command.

#include <QMainWindow>

class QMenuBar;
class QPushButton;
class page_editor;

class main_window : public QMainWindow {
    Q_OBJECT

  public:
    // Builds the window and its menus over the running session (start_up::start_session).
    explicit main_window(QWidget* parent = nullptr);
    ~main_window() override;

    page_editor* editor() const { return editor_; }
    QPushButton* back_button() const { return back_; }
    QPushButton* page_button() const { return page_; }
    QPushButton* next_button() const { return next_; }
    // The menu bar in two rows: the bar's entries run on into the second row when the fixed
    // width cannot hold them all in one.
    QList<QMenuBar*> menu_bars() const { return {first_bar_, second_bar_}; }

    // An outer height in twips (the inside plus decoration_height) and what the layout makes
    // of it.
    struct layout {
        int outer_height;
        int text_height;
        int buttons_top;
    };
    static layout layout_for_height(int outer_height_twips);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void activate();
    void update_page_entries();
    void apply_layout();
    void register_commands();
    void wrap_menu_bar();

    page_editor* editor_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* page_ = nullptr;
    QPushButton* next_ = nullptr;
    QMenuBar* first_bar_ = nullptr;
    QMenuBar* second_bar_ = nullptr;
};
