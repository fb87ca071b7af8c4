#pragma once

// The three linked lists of a file chooser over the real file system: the drive list (the
// roots of the mounted volumes, "/" first), the directory list (the current directory, the
// directories above it and the ones in it) and the file list (the current directory's files
// that match a pattern). Names starting with "." count as hidden and are not listed.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace chooser_lists {

// Whether a file name matches a pattern of wildcards separated by ";", without regard to case.
// "*.*" matches every name, also one without a dot: it is the chooser's "all files" pattern.
bool matches_pattern(const QString& file_name, const QString& pattern);

// The roots of the mounted volumes that can be used, "/" first.
QStringList volume_roots();

}  // namespace chooser_lists

// Drive1.
class drive_list : public QComboBox {
    Q_OBJECT

  public:
    explicit drive_list(QWidget* parent = nullptr);

    // Replaces the listed roots (tests list roots of their own) and shows the one that holds
    // directory.
    void set_roots(const QStringList& roots, const QString& directory);
    // Shows the root that holds directory, without choosing it.
    void show_root_of(const QString& directory);

  Q_SIGNALS:
    // The user chose a drive.
    void drive_chosen(const QString& root);
};

// Dir1.
class directory_list : public QListWidget {
    Q_OBJECT

  public:
    explicit directory_list(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Moves to directory; false (and nothing changes) when it cannot be read.
    bool set_path(const QString& directory);

  Q_SIGNALS:
    void path_changed(const QString& path);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fill();
    void open_item(QListWidgetItem* item);

    QString path_;
};

// File1.
class file_list : public QListWidget {
    Q_OBJECT

  public:
    explicit file_list(QWidget* parent = nullptr);

    QString directory() const { return directory_; }
    QString pattern() const { return pattern_; }
    // Each re-reads the list from disk.
    void set_directory(const QString& directory);
    void set_pattern(const QString& pattern);
    void refresh();
    // Also list the executable regular files, whatever their names.
    void set_lists_executables(bool on) { lists_executables_ = on; }

    // The selected file's name; empty when none is selected.
    QString selected_name() const;
    // Selects the file of that name (tests, and the keyboard); false when it is not listed.
    bool select_name(const QString& name);
    QStringList names() const;

  private:
    QString directory_;
    QString pattern_;
    bool lists_executables_ = false;
};
