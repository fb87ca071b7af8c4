/*
 * Turns mounted volumes and directory entries into rows of a combo box and two list widgets. The
 * widgets hold no reference to one another: a chosen drive and a changed directory go out as
 * signals, and the receiver has to hand the new path to the other lists. Directory rows keep their
 * full path in Qt::UserRole because their text is indented; drive and file rows are known by their
 * text. A listing that fails counts as an empty one.
 */
#include "files/chooser_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "files/file_io.h"

namespace chooser_lists {
namespace {

// A name whose bytes are no UTF-8 holds lone surrogates (file_io::decode_name), which a regular
// expression does not take: each stands for one character, here the replacement character.
QString matchable(const QString& name) {
    QString subject = name;
    for (qsizetype i = 0; i < subject.size(); ++i) {
        const QChar unit = subject[i];
        // A high unit followed by a low one is a whole character and is stepped over. In high,
        // high, low only the first is replaced.
        if (unit.isHighSurrogate() && i + 1 < subject.size() && subject[i + 1].isLowSurrogate()) {
            ++i;
        } else if (unit.isSurrogate()) {
            subject[i] = QChar::ReplacementCharacter;
        }
    }
    return subject;
}

// A pattern taken apart once, so that a large directory is matched in one pass.
class pattern_matcher {
  public:
    // "*.htm; *.html" gives two expressions, the blank after the semicolon trimmed off. An empty
    // pattern gives none and so matches no name.
    explicit pattern_matcher(const QString& pattern) {
        for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString wildcard = part.trimmed();
            if (wildcard == QLatin1String("*.*") || wildcard == QLatin1String("*")) {
                matches_all_ = true;
                continue;
            }
            expressions_.emplace_back(QRegularExpression::wildcardToRegularExpression(wildcard),
                                      QRegularExpression::CaseInsensitiveOption);
        }
    }

    bool matches(const QString& name) const {
        if (matches_all_) return true;
        const QString subject = matchable(name);
        for (const QRegularExpression& expression : expressions_) {
            if (expression.match(subject).hasMatch()) return true;
        }
        return false;
    }

  private:
    bool matches_all_ = false;
    std::vector<QRegularExpression> expressions_;
};

bool hidden(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

// By name without regard to case, ties in byte order, as the lists show them.
void sort_names(QStringList& names) {
    // std::sort does not keep equal names in their old order, so names that differ only in case
    // need the second comparison: README then comes before readme on every reading.
    std::sort(names.begin(), names.end(), [](const QString& one, const QString& other) {
        const int order = one.compare(other, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : one < other;
    });
}

// Whether directory lies on the volume whose root is root.
bool holds(const QString& root, const QString& directory) {
    // Adding a slash to "/" would give "//", which no clean path starts with. For other roots that
    // slash keeps /mnt/usb from holding /mnt/usb2.
    if (root == QLatin1String("/")) return true;
    return directory == root || directory.startsWith(root + QLatin1Char('/'));
}

}  // namespace

bool matches_pattern(const QString& file_name, const QString& pattern) {
    return pattern_matcher(pattern).matches(file_name);
}

QStringList volume_roots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A file mounted on its own (a bind-mounted /etc/hosts) is no drive.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << volume.rootPath();
    }
    // Taken out and put back in front, so that "/" is there exactly once and first, whatever the
    // system reported.
    roots.removeAll(QStringLiteral("/"));
    roots.removeDuplicates();
    roots.sort();
    roots.prepend(QStringLiteral("/"));
    return roots;
}

}  // namespace chooser_lists

// --- Drive1 -----------------------------------------------------------------------------------

drive_list::drive_list(QWidget* parent) : QComboBox(parent) {
    // activated comes only from the user's choice, not from setCurrentIndex(), so filling the list
    // or following the directory does not emit drive_chosen.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) Q_EMIT drive_chosen(itemText(index));
    });
}

void drive_list::set_roots(const QStringList& roots, const QString& directory) {
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& root : roots) addItem(icon, root);
    show_root_of(directory);
}

void drive_list::show_root_of(const QString& directory) {
    // The longest root wins, as mounts nest: with "/", /mnt and /mnt/usb listed, /mnt/usb/docs
    // picks the third. If none holds the directory, index -1 leaves the box without a choice.
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        if (chooser_lists::holds(itemText(i), directory) &&
            (best < 0 || itemText(i).size() > itemText(best).size())) {
            best = i;
        }
    }
    setCurrentIndex(best);
}

// --- Dir1 -------------------------------------------------------------------------------------

directory_list::directory_list(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { open_item(item); });
}

bool directory_list::set_path(const QString& directory) {
    if (directory.isEmpty()) return false;
    const QString clean = file_io::absolute_path(directory);
    if (!file_io::can_list(clean)) return false;
    // The current directory again is a success without a signal, which ends the round if a
    // receiver of path_changed calls back here. The rows are not read again either.
    if (clean == path_) return true;
    path_ = clean;
    fill();
    Q_EMIT path_changed(path_);
    return true;
}

void directory_list::fill() {
    clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [this](const QIcon& icon, const QString& name, const QString& path, int depth) {
        // Given the list as parent, the item is appended to it and owned by it, so the order of
        // the add() calls is the order of the rows.
        auto* item = new QListWidgetItem(icon, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, path);
        return item;
    };

    // The way down from the root to the current directory, then the directories in it.
    add(open_icon, QStringLiteral("/"), QStringLiteral("/"), 0);
    // For /srv/www the rows are "/", srv and www, indented by 0, 2 and 4 blanks, and the
    // directories inside www by 6. For "/" there are no parts, and the first row is the current
    // one.
    const QStringList parts = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked;
    for (int i = 0; i < parts.size(); ++i) {
        walked += QLatin1Char('/') + parts[i];
        add(open_icon, parts[i], walked, i + 1);
    }
    // Has to be taken before the subdirectories are added, while the last row is still the current
    // directory.
    QListWidgetItem* current = item(count() - 1);
    QStringList names;
    for (const file_io::directory_entry& entry :
         file_io::list_directory(path_).value_or(std::vector<file_io::directory_entry>())) {
        if (entry.is_directory && !chooser_lists::hidden(entry.name)) names << entry.name;
    }
    chooser_lists::sort_names(names);
    for (const QString& name : names)
        add(closed_icon, name, file_io::join_path(path_, name), int(parts.size()) + 1);
    setCurrentItem(current);
}

void directory_list::open_item(QListWidgetItem* item) {
    if (!item) return;
    // A move to another directory refills the list and deletes its items, so item must not be used
    // after this call succeeds.
    if (!set_path(item->data(Qt::UserRole).toString())) {
        // A directory that cannot be opened leaves the list where it was.
        for (int i = 0; i < count(); ++i) {
            if (this->item(i)->data(Qt::UserRole).toString() == path_) setCurrentRow(i);
        }
    }
}

// Enter opens the highlighted directory; on the current one it goes to the dialog (OK).
void directory_list::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Opening a directory highlights its own row, so a second Enter takes the branch below.
    if (enter && currentItem() && currentItem()->data(Qt::UserRole).toString() != path_) {
        open_item(currentItem());
        event->accept();
        return;
    }
    if (enter) {
        event->ignore();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// --- File1 ------------------------------------------------------------------------------------

file_list::file_list(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void file_list::set_directory(const QString& directory) {
    directory_ = directory;
    refresh();
}

void file_list::set_pattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void file_list::refresh() {
    clear();
    if (directory_.isEmpty()) return;
    const chooser_lists::pattern_matcher matcher(pattern_);
    // Read without Qt's own listing, which loses the bytes of names that are not UTF-8.
    QStringList listed;
    for (const file_io::directory_entry& entry :
         file_io::list_directory(directory_).value_or(std::vector<file_io::directory_entry>())) {
        if (!entry.is_regular || chooser_lists::hidden(entry.name)) continue;
        // Executables get past the pattern, but not past the test for hidden names above.
        if (matcher.matches(entry.name) || (lists_executables_ && entry.is_executable))
            listed << entry.name;
    }
    chooser_lists::sort_names(listed);
    addItems(listed);
}

QString file_list::selected_name() const {
    // The selection is asked, not the current row, which can be there without being selected.
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool file_list::select_name(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    setCurrentItem(found.first());
    found.first()->setSelected(true);
    return true;
}

QStringList file_list::names() const {
    QStringList all;
    for (int i = 0; i < count(); ++i) all << item(i)->text();
    return all;
}
