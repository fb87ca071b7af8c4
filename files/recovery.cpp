#include "files/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <algorithm>
#include <memory>

#include "core/file_io.h"
#include "core/main_module.h"

namespace recovery {
namespace {

constexpr char format_line[] = "Elvarin recovered page 1\n";
const QLatin1String suffix(".page");

// This editor's session: its tag, the recovery files it holds and the lock that says so.
struct session {
    QString tag;
    QStringList files;
    std::unique_ptr<QLockFile> lock;
};

session& this_session() {
    static session current{QStringLiteral("%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QDateTime::currentMSecsSinceEpoch()),
                           {},
                           nullptr};
    return current;
}

QString lock_path(const QString& tag) {
    return file_io::join_path(directory(), tag + QStringLiteral(".lock"));
}

// The directory, private to the user: the pages may hold what nobody else should read.
bool make_directory() {
    const QString path = directory();
    if (!QDir().mkpath(path)) return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void hold_lock() {
    session& current = this_session();
    if (current.lock) return;
    current.lock = std::make_unique<QLockFile>(lock_path(current.tag));
    current.lock->setStaleLockTime(0);  // only a lock whose editor is gone is stale
    if (!current.lock->tryLock(0)) current.lock.reset();
}

void release_lock() {
    this_session().lock.reset();
}

// "<tag>-<page>.page": the tag and the page number.
std::optional<std::pair<QString, int>> parse_name(const QString& name) {
    if (!name.endsWith(suffix)) return std::nullopt;
    const QString stem = name.chopped(suffix.size());
    const qsizetype dash = stem.lastIndexOf(QLatin1Char('-'));
    if (dash <= 0) return std::nullopt;
    bool number = false;
    const int page = stem.mid(dash + 1).toInt(&number);
    if (!number) return std::nullopt;
    return std::make_pair(stem.left(dash), page);
}

// Whether an editor that is still running holds the files of tag.
bool held_by_running_editor(const QString& tag) {
    if (!QFile::exists(lock_path(tag))) return false;
    QLockFile lock(lock_path(tag));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) return true;
    lock.unlock();  // a stale lock: its editor has ended
    return false;
}

}  // namespace

QString directory() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
    return file_io::join_path(state, QStringLiteral("elvarin"));
}

bool keep_unsaved_pages() {
    using namespace main_module;
    session& current = this_session();
    QStringList written;
    bool all_kept = true;
    for (int page = 1; page <= pages().page_count(); ++page) {
        if (!page_unsaved(page)) continue;
        if (written.isEmpty() && !make_directory()) return false;
        hold_lock();
        const QString path = file_io::join_path(
            directory(), QStringLiteral("%1-%2%3").arg(current.tag).arg(page).arg(suffix));
        if (file_io::write_from_scratch(
                path, encode(pages().page(page).page_name, pages().page(page).page_file_path,
                             page_text_now(page).bytes()))) {
            written.append(path);
        } else {
            all_kept = false;
        }
    }
    // The new files are in place before the old ones go, so a page is never without one.
    for (const QString& old : std::as_const(current.files)) {
        if (!written.contains(old)) file_io::remove_file(old);
    }
    current.files = written;
    if (written.isEmpty()) release_lock();
    return all_kept;
}

void discard() {
    session& current = this_session();
    for (const QString& path : std::as_const(current.files)) file_io::remove_file(path);
    current.files.clear();
    release_lock();
}

void page_saved() {
    if (!this_session().files.isEmpty()) keep_unsaved_pages();
}

std::vector<recovered_page> left_behind() {
    struct found {
        QString tag;
        int page;
        QString path;
    };
    std::vector<found> files;
    const QDir state(directory());
    const QString own_tag = this_session().tag;
    for (const QString& name : state.entryList({QStringLiteral("*.page")}, QDir::Files)) {
        const auto parsed = parse_name(name);
        if (!parsed || parsed->first == own_tag) continue;
        files.push_back({parsed->first, parsed->second, state.filePath(name)});
    }
    std::sort(files.begin(), files.end(), [](const found& a, const found& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.page < b.page;
    });
    std::vector<recovered_page> pages;
    QString checked_tag;
    bool running = false;
    for (const found& file : files) {
        if (file.tag != checked_tag) {
            checked_tag = file.tag;
            running = held_by_running_editor(file.tag);
        }
        if (running || this_session().files.contains(file.path)) continue;
        const std::optional<QByteArray> bytes = file_io::read_whole(file.path);
        if (!bytes) continue;
        std::optional<recovered_page> page = decode(*bytes);
        if (!page) continue;
        page->source = file.path;
        pages.push_back(std::move(*page));
    }
    return pages;
}

void adopt(const std::vector<recovered_page>& pages) {
    session& current = this_session();
    for (const recovered_page& page : pages) {
        if (!current.files.contains(page.source)) current.files.append(page.source);
    }
    if (!current.files.isEmpty()) hold_lock();
}

void remove(const std::vector<recovered_page>& pages) {
    for (const recovered_page& page : pages) file_io::remove_file(page.source);
}

QByteArray encode(const QString& name, const QString& file, const QByteArray& text) {
    return QByteArray(format_line) + name.toUtf8().toPercentEncoding() + '\n' +
           QFile::encodeName(file).toPercentEncoding() + '\n' + text;
}

std::optional<recovered_page> decode(const QByteArray& bytes) {
    const QByteArray format(format_line);
    if (!bytes.startsWith(format)) return std::nullopt;
    const qsizetype name_end = bytes.indexOf('\n', format.size());
    if (name_end < 0) return std::nullopt;
    const qsizetype file_end = bytes.indexOf('\n', name_end + 1);
    if (file_end < 0) return std::nullopt;
    recovered_page page;
    page.name = QString::fromUtf8(
        QByteArray::fromPercentEncoding(bytes.mid(format.size(), name_end - format.size())));
    page.file = QFile::decodeName(
        QByteArray::fromPercentEncoding(bytes.mid(name_end + 1, file_end - name_end - 1)));
    page.text = bytes.mid(file_end + 1);
    return page;
}

}  // namespace recovery
