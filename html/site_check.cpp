/*
 * Checks the references in a set of web pages against the files on disk, and separately works out
 * which references in a page must be rewritten when a file goes from one path to another. A check
 * starts with the pages handed in and keeps them in one queue. Reading a page resolves its
 * references to paths, and pages reached inside the site's folder join the end of the same queue.
 * Fragments are put aside until the queue has run out, and the search for unused files comes after
 * that, since both need what all the pages have yielded. Offsets become lines and columns last.
 * The rewriting half uses the same URL helpers but shares no state with the checker.
 */
#include "html/site_check.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <optional>

#include "html/site_references.h"
#include "html/tag_check.h"

namespace site_check {

namespace {

// The names a server gives a folder's own page, in the order it looks for them.
const QStringList& index_names() {
    static const QStringList names = {"index.html", "index.htm",   "index.shtml",
                                      "index.php",  "default.htm", "default.html"};
    return names;
}

// Decides which files reached by a reference are read and followed in turn. An index.php or
// index.shtml satisfies a folder reference but fails this test, so its own references are not
// looked at.
bool is_page_file(const QString& path) {
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// Limits the unused-file search to images and style sheets; a script, a document or a page that
// nothing refers to is not reported. The suffix is what follows the last dot, so "site.min.css"
// counts as "css".
bool is_unused_candidate(const QString& path) {
    static const QStringList suffixes = {"png",  "jpg", "jpeg", "gif",  "svg",
                                         "webp", "ico", "bmp",  "avif", "css"};
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

bool is_url_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The URL as a browser takes it: blanks around it dropped, tabs and line ends inside it too.
QByteArray cleaned(const QByteArray& url) {
    // Trimming works on indexes first, so a URL of nothing but blanks ends with from == to and
    // gives an empty result. " a\nb.htm " becomes "ab.htm", while a space between other characters
    // stays.
    qsizetype from = 0;
    qsizetype to = url.size();
    while (from < to && is_url_blank(url[from])) ++from;
    while (to > from && is_url_blank(url[to - 1])) --to;
    QByteArray result = url.mid(from, to - from);
    result.removeIf([](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return result;
}

// "http:", "mailto:", "//host": anything a browser does not look for in the site's folder.
bool is_external(const QByteArray& url) {
    if (url.startsWith("//")) return true;
    // A scheme is a letter, then letters, digits, "+", "-" or ".", closed by a colon. "mailto:x"
    // stops at the colon and is external; "news/a:b.htm" stops at the slash and is a path. Leading
    // blanks would hide a scheme, so callers strip them first.
    qsizetype at = 0;
    if (url.isEmpty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    while (at < url.size() && (std::isalnum(static_cast<unsigned char>(url[at])) ||
                               url[at] == '+' || url[at] == '-' || url[at] == '.'))
        ++at;
    return at < url.size() && url[at] == ':';
}

// A URL taken apart for lookup on disk. The query is dropped, as it does not change which file is
// meant.
struct split_url {
    QByteArray path;      // percent-encoded, as written
    QByteArray fragment;  // after "#", percent-decoded; has_fragment tells an empty one apart
    bool has_fragment = false;
};

// Cuts at "#" before looking for "?", because a question mark after the hash belongs to the
// fragment. In "a.htm?x=1#top" the hash is at 9 and the query at 5, which leaves the path "a.htm"
// and the fragment "top".
split_url split(const QByteArray& url) {
    split_url parts;
    qsizetype end = url.size();
    const qsizetype hash = url.indexOf('#');
    if (hash >= 0) {
        parts.has_fragment = true;
        parts.fragment = QByteArray::fromPercentEncoding(url.mid(hash + 1));
        end = hash;
    }
    const qsizetype query = url.left(end).indexOf('?');
    if (query >= 0) end = query;
    parts.path = url.left(end);
    return parts;
}

// Whether path is the folder root or lies below it.
bool inside(const QString& path, const QString& root) {
    // An empty root holds nothing, which makes each lookup fail when no page has a file.
    if (root.isEmpty()) return false;
    if (path == root) return true;
    // The slash keeps a sibling out: "/site2/a.htm" starts with "/site" but not with "/site/".
    // This compares text, case included, so both paths must already be clean, without "..".
    const QString prefix = root.endsWith('/') ? root : root + '/';
    return path.startsWith(prefix);
}

// Shortens paths for messages; with no root the path is given in full.
QString relative_name(const QString& path, const QString& root) {
    return root.isEmpty() ? path : QDir(root).relativeFilePath(path);
}

// The deepest folder that holds every page that has a file.
QString site_root(const std::vector<site_page>& pages) {
    // Starts with the first page's folder and climbs until the next page's folder fits. With pages
    // in /w/site/news and /w/site/docs, the root goes from /w/site/news up to /w/site. The result
    // stays empty when no page has a file.
    QString root;
    bool any = false;
    for (const site_page& page : pages) {
        if (page.path.isEmpty()) continue;
        QFileInfo info(page.path);
        QString folder = info.absoluteDir().canonicalPath();
        // canonicalPath() is empty for a folder that does not exist, so the cleaned absolute path
        // stands in.
        if (folder.isEmpty()) folder = QDir::cleanPath(info.absolutePath());
        if (!any) {
            root = folder;
            any = true;
            continue;
        }
        while (!inside(folder, root)) {
            const QString up = QFileInfo(root).path();
            // The top of a file system is its own parent; without this stop, two pages on
            // different drives would loop forever.
            if (up == root) break;
            root = up;
        }
    }
    return root;
}

// Case-blind lookups of the names in the site's folders, each folder listed once.
class folder_names {
  public:
    // The path as it is on disk when it is there under another case of some of its names.
    std::optional<QString> other_case(const QString& path, const QString& root) {
        // The root itself is not matched by case, and a path outside it is not looked up.
        if (!inside(path, root) || path == root) return std::nullopt;
        const QStringList parts = QDir(root).relativeFilePath(path).split('/', Qt::SkipEmptyParts);
        QString at = root;
        for (const QString& part : parts) {
            // Goes down one folder at a time using the names found on disk, so
            // "/site/IMG/Logo.png" can lead through "img" to "logo.png". One part without a match
            // ends the search. The reference must be used before the next call to listing(), which
            // may add to the hash and move its values.
            const QHash<QString, QString>& names = listing(at);
            const auto found = names.constFind(part.toCaseFolded());
            if (found == names.constEnd()) return std::nullopt;
            at = at + '/' + found.value();
        }
        return at;
    }

  private:
    // Lists a folder on first need and keeps the result for the whole run, even an empty one.
    // Where two names differ only in case, the one inserted later replaces the other under their
    // shared key.
    const QHash<QString, QString>& listing(const QString& folder) {
        auto found = folders_.find(folder);
        if (found != folders_.end()) return found.value();
        QHash<QString, QString> names;
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries) names.insert(name.toCaseFolded(), name);
        return folders_.insert(folder, names).value();
    }
    QHash<QString, QHash<QString, QString>> folders_;
};

// Leaves message and reference to the caller, and line and column to place(). Findings about a
// whole file keep the default position 0.
finding make_finding(finding_kind kind, const QString& page, qsizetype position = 0,
                     qsizetype length = 0) {
    finding made;
    made.kind = kind;
    made.page = page;
    made.position = position;
    made.length = length;
    return made;
}

// One page of the site: an open page, or one reached from it and read from disk.
struct page_work {
    QString path;  // canonical; empty for a page without a file
    QString name;  // how findings name it
    // Handed in by the caller for an open page; empty for others until load() fills it.
    QByteArray text;
    bool utf8 = false;
    // Marks text that came from the caller, which load() must not replace with what is on disk.
    bool open = false;
    bool read = false;  // its facts are known
    // Holds ids and other anchor names alike, since a fragment may lead to either.
    QSet<QByteArray> anchors;
    // The index is the one in the page's findings as they were added, so it holds only until that
    // list is sorted.
    QHash<qsizetype, qsizetype> first_ids;  // finding index -> where the id was given first
};

// A #name to look up in a page once every page is read.
struct anchor_check {
    // Both pages are positions in the queue, which stay right as it grows.
    size_t from_page;
    size_t target_page;
    QByteArray fragment;
    // Made when the reference is read, with its place in the referring page; kind and message are
    // set if the anchor turns out to be missing.
    finding pending;
};

// Holds the state of a single run. Two rules tie its parts together: findings_ is kept as long as
// work_ while pages are read, and index_ has an entry for each page with a file, so that no file
// is read twice.
class site_checker {
  public:
    site_checker(const std::vector<site_page>& pages, const options& chosen, progress* running)
        : chosen_(chosen), running_(running), root_(site_root(pages)) {
        for (const site_page& page : pages) {
            page_work work;
            work.name = page.path.isEmpty() ? page.caption : page.path;
            if (!page.path.isEmpty()) {
                // Canonical paths make two routes to one file, such as through a link, count as
                // the same page. A file not on disk has none, so its cleaned absolute path is
                // used.
                const QString canonical = QFileInfo(page.path).canonicalFilePath();
                work.path = canonical.isEmpty()
                                ? QDir::cleanPath(QFileInfo(page.path).absoluteFilePath())
                                : canonical;
                // The first of the two is kept, and its text is the one checked.
                if (index_.contains(work.path)) continue;  // the same file open twice
                // The size before push_back is the position this page is about to get.
                index_.insert(work.path, work_.size());
            }
            work.text = page.text;
            work.utf8 = page.utf8;
            work.open = true;
            work_.push_back(std::move(work));
        }
    }

    report run() {
        // The size is read anew each time round, because check_page() may append pages. The loop
        // ends because page_of() appends a file once, even when pages refer to each other in a
        // circle.
        for (size_t at = 0; at < work_.size(); ++at) {
            if (cancelled()) return cancelled_report();
            check_page(at);
            if (running_) running_->pages_done.fetch_add(1);
        }
        // Waits until here because a fragment may point to a page that was read after the one that
        // refers to it.
        for (anchor_check& check : anchors_) {
            const page_work& target = work_[check.target_page];
            // A page that could not be read has its own finding; its unknown anchors are not
            // reported as missing.
            if (!target.read || target.anchors.contains(check.fragment)) continue;
            // "#top" goes to the top of a page that has no such anchor.
            if (check.fragment.isEmpty() || check.fragment.compare("top", Qt::CaseInsensitive) == 0)
                continue;
            check.pending.kind = finding_kind::missing_anchor;
            check.pending.message =
                QStringLiteral("%1 has no id or name \"%2\"")
                    .arg(relative_name(target.path, root_), QString::fromUtf8(check.fragment));
            findings_[check.from_page].push_back(check.pending);
        }
        // Must follow the page loop: a file counts as unused by its absence from referenced_,
        // which is complete only now.
        if (chosen_.unused_files && !root_.isEmpty()) find_unused_files();
        report done;
        done.site_folder = root_;
        done.references = references_;
        done.external = external_;
        done.pages_read = int(std::count_if(work_.begin(), work_.end(),
                                            [](const page_work& page) { return page.read; }));
        for (size_t page = 0; page < work_.size(); ++page) {
            std::vector<finding>& list = findings_[page];
            // Has to come before the sort, because first_ids finds its findings by their index in
            // the unsorted list.
            place(page, list);
            // Missing anchors were added after all the others, so sorting puts them back in
            // reading order. Being stable, it keeps findings at one position in the order they
            // were made.
            std::stable_sort(list.begin(), list.end(), [](const finding& a, const finding& b) {
                return a.position < b.position;
            });
            done.findings.insert(done.findings.end(), list.begin(), list.end());
        }
        done.findings.insert(done.findings.end(), file_findings_.begin(), file_findings_.end());
        return done;
    }

  private:
    bool cancelled() const { return running_ && running_->cancel.load(); }
    // Drops what was found so far: the caller gets the flag and no partial findings.
    report cancelled_report() const {
        report done;
        done.cancelled = true;
        return done;
    }

    // Reads the page from disk when it is not open; false when it cannot be read.
    bool load(size_t page) {
        page_work& work = work_[page];
        if (work.open) return true;
        QFile file(work.path);
        if (!file.open(QIODevice::ReadOnly)) {
            file_finding(finding_kind::unreadable, work.path,
                         QStringLiteral("cannot be read: %1").arg(file.errorString()));
            return false;
        }
        // Plain ASCII passes the test below as well and is marked UTF-8. A lone byte E9 fails it,
        // and the page's references are then shown as Latin-1.
        work.text = file.readAll();
        // A page read from disk is taken as UTF-8 when it is valid UTF-8 with bytes above 7F.
        work.utf8 = QUtf8StringView(work.text).isValidUtf8();
        return true;
    }

    // Collects a page's anchors, reports repeated ids, then sorts its references: some are only
    // counted, some become findings at once, and fragments are left for run().
    void check_page(size_t page) {
        // Does its work on the first call, for the open pages; later pages get their list in
        // page_of().
        if (findings_.size() < work_.size()) findings_.resize(work_.size());
        if (!load(page)) return;
        // This reference outlives the appends made below, since push_back on a deque leaves
        // existing entries in place. The outer vector of findings_ may move when it grows, so it
        // is indexed afresh at each use.
        page_work& work = work_[page];
        const page_facts facts = read_page(work.text, work.utf8);
        work.read = true;
        QHash<QByteArray, qsizetype> ids;
        for (const page_anchor& anchor : facts.anchors) {
            work.anchors.insert(anchor.name);
            // Other names count as anchors but not as duplicates, so an element carrying the same
            // id and name is no finding.
            if (!anchor.is_id || anchor.name.isEmpty()) continue;
            const auto first = ids.constFind(anchor.name);
            if (first == ids.constEnd()) {
                ids.insert(anchor.name, anchor.position);
                continue;
            }
            finding twice = make_finding(finding_kind::duplicate_id, work.name, anchor.position,
                                         anchor.name.size());
            twice.reference = QString::fromUtf8(anchor.name);
            twice.message =
                QStringLiteral("the id \"%1\" is given twice in this page (first at %2)")
                    .arg(QString::fromUtf8(anchor.name))
                    .arg(first.value());  // the line and column replace it in place()
            // Taken before push_back, so the size is the index the finding is about to get. An id
            // given three times makes two findings, both pointing to the first.
            work.first_ids[qsizetype(findings_[page].size())] = first.value();
            findings_[page].push_back(twice);
        }
        // Where relative references lead: the base, or the page's own folder.
        std::optional<QString> base_folder;
        bool base_external = false;
        // A page without a file leaves the folder unset, and a base inside the site does not
        // change that.
        if (!work.path.isEmpty()) base_folder = QFileInfo(work.path).path();
        const QByteArray base = cleaned(facts.base);
        if (!base.isEmpty()) {
            if (is_external(base)) {
                base_external = true;
            } else if (base_folder) {
                // Without a closing slash the last part of a base is a file and is dropped: in
                // /site, both "docs/" and "docs/x.htm" give /site/docs.
                const std::optional<QString> resolved = resolve(split(base).path, *base_folder);
                if (resolved)
                    base_folder = base.endsWith('/') ? *resolved : QFileInfo(*resolved).path();
            }
        }
        // Keeps the advice to save the page to one finding, however many relative references it
        // has.
        bool said_unsaved = false;
        for (const page_reference& reference : facts.references) {
            ++references_;
            const QByteArray url = cleaned(reference.url);
            // Position and length are those of the reference as it stands in the page, not of the
            // cleaned URL. The branches below set the kind that applies.
            finding found = make_finding(finding_kind::missing_file, work.name, reference.position,
                                         reference.length);
            found.reference =
                work.utf8 ? QString::fromUtf8(reference.url) : QString::fromLatin1(reference.url);
            // An empty URL in anything but an href passes without a finding, though it is counted.
            if (url.isEmpty()) {
                if (reference.is_href) {
                    found.kind = finding_kind::empty_href;
                    found.message =
                        QStringLiteral("empty href: the link leads to this page itself");
                    findings_[page].push_back(found);
                }
                continue;
            }
            // Under an external base even "a.htm" or "#name" leads to another site, so this test
            // comes before the URL is split.
            if (is_external(url) || base_external) {
                ++external_;
                continue;
            }
            const split_url parts = split(url);
            // No path means this page itself; a bare "?x=1" also ends here, with nothing to look
            // up.
            if (parts.path.isEmpty()) {
                // "#name" on this very page.
                if (parts.has_fragment) anchors_.push_back({page, page, parts.fragment, found});
                continue;
            }
            if (!base_folder) {
                if (!said_unsaved) {
                    said_unsaved = true;
                    found.kind = finding_kind::unsaved_page;
                    found.message = QStringLiteral(
                        "this page has no file yet, so its relative references cannot be "
                        "checked: save it first");
                    findings_[page].push_back(found);
                }
                continue;
            }
            const std::optional<QString> target = resolve(parts.path, *base_folder);
            if (!target) {
                found.kind = finding_kind::outside_site;
                found.message = QStringLiteral("leads out of the site's folder %1").arg(root_);
                findings_[page].push_back(found);
                continue;
            }
            check_target(page, *target, parts, found);
        }
    }

    // The file a path leads to from folder, or none when it leaves the site's folder.
    std::optional<QString> resolve(const QByteArray& encoded, const QString& folder) const {
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
        // A leading slash starts from the site's folder, as it would from a server's top. From
        // /site/news, "../img/a%20b.png" gives /site/img/a b.png.
        const QString joined = path.startsWith('/') ? root_ + path : folder + '/' + path;
        // Cleaning must precede the test: "/site/../x.htm" begins with "/site/" as text, but is
        // "/x.htm" once cleaned.
        const QString clean = QDir::cleanPath(joined);
        if (!inside(clean, root_)) return std::nullopt;
        return clean;
    }

    // What the disk holds at a path, looked up once a path however often it is referred to.
    struct target_info {
        bool exists = false;
        bool is_folder = false;
        QString real;   // the canonical path
        QString index;  // a folder's index page, canonical; empty when it has none
    };
    // Remembers missing paths too. The result refers into the hash, so it is good until the next
    // call adds an entry.
    const target_info& info_of(const QString& target) {
        const auto known = targets_.constFind(target);
        if (known != targets_.constEnd()) return known.value();
        target_info info;
        const QFileInfo file(target);
        info.exists = file.exists();
        if (info.exists) {
            info.is_folder = file.isDir();
            info.real = file.canonicalFilePath();
            if (info.is_folder) {
                const QDir folder(info.real);
                // The first name present wins, so the order of the list decides between index.html
                // and index.php.
                for (const QString& name : index_names()) {
                    const QFileInfo index(folder.filePath(name));
                    if (index.isFile()) {
                        info.index = index.canonicalFilePath();
                        break;
                    }
                }
            }
        }
        return targets_.insert(target, info).value();
    }

    // Takes the finding by value, so it can be completed here or stored with a pending anchor. A
    // target that is there makes no finding, unless it is a folder without an index page.
    void check_target(size_t page, const QString& target, const split_url& parts, finding found) {
        const target_info& info = info_of(target);
        if (!info.exists) {
            referenced_.insert(target);
            if (const std::optional<QString> other = names_.other_case(target, root_)) {
                found.kind = finding_kind::wrong_case;
                found.message =
                    QStringLiteral(
                        "written %1, but the file is %2: a server that minds case will "
                        "not find it")
                        .arg(relative_name(target, root_), relative_name(*other, root_));
                // The file is evidently meant, so it is not reported as unused on top of the wrong
                // case.
                referenced_.insert(QFileInfo(*other).canonicalFilePath());
            } else {
                found.kind = finding_kind::missing_file;
                found.message =
                    QStringLiteral("no file %1 in the site").arg(relative_name(target, root_));
            }
            findings_[page].push_back(found);
            return;
        }
        // Stored by canonical path because find_unused_files() compares canonical paths.
        referenced_.insert(info.real);
        QString file = info.real;
        if (info.is_folder) {
            if (info.index.isEmpty()) {
                found.kind = finding_kind::folder_without_index;
                found.message = QStringLiteral("the folder %1 has no index page")
                                    .arg(relative_name(target, root_) + '/');
                findings_[page].push_back(found);
                return;
            }
            // A folder reference stands for its index page, which is then followed and marked as
            // used like one named directly.
            file = info.index;
            referenced_.insert(file);
        }
        // Fragments of other files, such as "icons.svg#cart", are not checked. The second test
        // stops the check from following a link on disk that leads out of the site.
        if (!is_page_file(file) || !inside(file, root_)) return;
        // Called even without a fragment, because this is what brings the page into the queue.
        const size_t target_page = page_of(file);
        if (parts.has_fragment) anchors_.push_back({page, target_page, parts.fragment, found});
    }

    // The page of a file, taken into the site to be checked in its turn.
    size_t page_of(const QString& file) {
        const auto found = index_.constFind(file);
        if (found != index_.constEnd()) return found.value();
        page_work work;
        work.path = file;
        work.name = file;
        // The queue's size is the new page's position only until push_back, so the entry is made
        // first.
        index_.insert(file, work_.size());
        work_.push_back(std::move(work));
        // Keeps a findings list for each page; check_page() goes on adding to its own page's list
        // right after this.
        findings_.resize(work_.size());
        return work_.size() - 1;
    }

    // For findings about a file or folder as a whole, which have no place in a page. They end up
    // after all the page findings.
    void file_finding(finding_kind kind, const QString& file, const QString& message) {
        finding found = make_finding(kind, file);
        found.message = message;
        file_findings_.push_back(found);
    }

    // Walks the site's folders breadth first and reports images and style sheets whose real path
    // is not in referenced_.
    void find_unused_files() {
        // Folders by their real paths: a link back into the site is listed once and said.
        QSet<QString> seen;
        std::deque<QString> folders{root_};
        seen.insert(root_);
        while (!folders.empty() && !cancelled()) {
            const QString folder = folders.front();
            folders.pop_front();
            QDir dir(folder);
            if (!dir.isReadable()) {
                file_finding(finding_kind::unreadable, folder,
                             QStringLiteral("the folder cannot be read"));
                continue;
            }
            // Hidden entries are left out, as the filter does not ask for them.
            const QFileInfoList entries =
                dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& entry : entries) {
                // A link counts as used when the file behind it is.
                const QString real = entry.canonicalFilePath();
                if (entry.isDir()) {
                    // Passes over folders whose real path lies outside the site or was met before.
                    // Only a link to a known folder is mentioned; the folder itself, when a link
                    // led to it first, is skipped silently.
                    if (real.isEmpty() || !inside(real, root_) || seen.contains(real)) {
                        if (entry.isSymLink() && seen.contains(real))
                            file_finding(finding_kind::unreadable, entry.absoluteFilePath(),
                                         QStringLiteral("a link back into the site: not followed "
                                                        "again"));
                        continue;
                    }
                    // Marked when queued, not when listed, so a second route to it cannot queue it
                    // again.
                    seen.insert(real);
                    folders.push_back(real);
                } else if (is_unused_candidate(entry.fileName()) && !real.isEmpty() &&
                           !referenced_.contains(real)) {
                    file_finding(finding_kind::unused_file, entry.absoluteFilePath(),
                                 QStringLiteral("no page refers to it"));
                }
            }
        }
    }

    // Lines and columns of a page's findings, and of the first ids they name.
    void place(size_t page, std::vector<finding>& list) {
        if (list.empty()) return;
        const page_work& work = work_[page];
        std::vector<qsizetype> positions;
        // Gathers all offsets first, so the page's text is handed over once instead of once a
        // finding.
        for (const finding& found : list) positions.push_back(found.position);
        for (const qsizetype first : work.first_ids) positions.push_back(first);
        // Sorted without repeats, an offset's rank here is also its index in places: 40, 12, 40
        // becomes 12, 40, and offset 40 finds the second entry.
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        const std::vector<tag_structure::line_column> places =
            tag_structure::lines_and_columns(work.text, positions, work.utf8);
        // Valid only for offsets gathered above; any other would get the place of the next one or
        // run past the end.
        const auto at = [&](qsizetype position) {
            const auto found = std::lower_bound(positions.begin(), positions.end(), position);
            return places[size_t(found - positions.begin())];
        };
        for (size_t i = 0; i < list.size(); ++i) {
            finding& found = list[i];
            const tag_structure::line_column where = at(found.position);
            found.line = where.line;
            found.column = where.column;
            // Replaces the message made in check_page(), which gives the first id as a bare
            // offset, with one that names its line and column.
            if (found.kind == finding_kind::duplicate_id) {
                const auto first = work.first_ids.constFind(qsizetype(i));
                if (first != work.first_ids.constEnd()) {
                    const tag_structure::line_column then = at(first.value());
                    found.message =
                        QStringLiteral("the id \"%1\" is given twice in this page (first at %2:%3)")
                            .arg(found.reference)
                            .arg(then.line)
                            .arg(then.column);
                }
            }
        }
    }

    options chosen_;
    // May be null and is not owned. Its cancel flag is looked at between pages and between
    // folders, not within one.
    progress* running_;
    // Fixed from the pages handed in; pages reached later do not widen it. Empty when none of them
    // has a file.
    QString root_;
    std::deque<page_work> work_;    // grows while a page is read: its entries stay where they are
    QHash<QString, size_t> index_;  // canonical file -> its page
    // One list for each entry of work_, under the same index.
    std::vector<std::vector<finding>> findings_;
    std::vector<finding> file_findings_;
    std::vector<anchor_check> anchors_;
    QSet<QString> referenced_;
    QHash<QString, target_info> targets_;
    folder_names names_;
    int references_ = 0;
    int external_ = 0;
};

}  // namespace

// A checker is built for each call, so nothing remembered about the disk carries over to the next
// check.
report check_site(const std::vector<site_page>& pages, const options& chosen, progress* running) {
    return site_checker(pages, chosen, running).run();
}

// Counts unused files apart from problems; all other kinds, unreadable files included, are
// problems. A line may read "12 references checked, 1 problem, 3 external, 2 unused files".
QString summary(const report& done) {
    const auto problems =
        std::count_if(done.findings.begin(), done.findings.end(),
                      [](const finding& f) { return f.kind != finding_kind::unused_file; });
    QString line = QStringLiteral("%1 references checked, %2 %3, %4 external")
                       .arg(done.references)
                       .arg(problems)
                       .arg(problems == 1 ? QStringLiteral("problem") : QStringLiteral("problems"))
                       .arg(done.external);
    const qsizetype unused = qsizetype(done.findings.size()) - problems;
    if (unused > 0)
        line += QStringLiteral(", %1 unused %2").arg(unused).arg(unused == 1 ? "file" : "files");
    return line;
}

// Lists the edits that make a page's references to old_path lead to new_path, without changing the
// page. Positions are those in the page as given, so edits applied from the front shift the ones
// after them. A page without a file has no folder to resolve from and gets none.
std::vector<reference_change> references_to(const QByteArray& page, bool utf8,
                                            const QString& page_path, const QString& old_path,
                                            const QString& new_path) {
    std::vector<reference_change> changes;
    if (page_path.isEmpty()) return changes;
    // Worked out from the text of the path alone, so the old file need not exist any more.
    const QString old_file = QDir::cleanPath(QFileInfo(old_path).absoluteFilePath());
    const page_facts facts = read_page(page, utf8);
    QString folder = QFileInfo(page_path).absolutePath();
    const QByteArray base = cleaned(facts.base);
    if (!base.isEmpty()) {
        // Relative references then lead to another site, so none can mean the file.
        if (is_external(base)) return changes;
        const QString resolved = QDir::cleanPath(
            folder + '/' + QString::fromUtf8(QByteArray::fromPercentEncoding(split(base).path)));
        folder = base.endsWith('/') ? resolved : QFileInfo(resolved).path();
    }
    for (const page_reference& reference : facts.references) {
        if (!reference.written_as_is) continue;  // its bytes are not the URL: left as written
        const QByteArray& url = reference.url;
        // Blanks before the URL are stepped over and stay in the page: for " a.htm" at 100 the
        // edit starts at 101 and covers 5 bytes.
        qsizetype lead = 0;
        while (lead < url.size() && is_url_blank(url[lead])) ++lead;
        const split_url parts = split(url.mid(lead));
        // Paths from the site's top ("/news.htm") and URLs with line breaks inside stay.
        if (parts.path.isEmpty() || parts.path.startsWith('/') || is_external(url.mid(lead)) ||
            parts.path.contains('\n') || parts.path.contains('\t') || parts.path.contains('\r'))
            continue;
        const QString target = QDir::cleanPath(
            folder + '/' + QString::fromUtf8(QByteArray::fromPercentEncoding(parts.path)));
        if (target != old_file) continue;
        // Relative to the base folder where there is one, as that is what a browser resolves
        // against. From /site/news, with a file going from /site/img/a.png to /site/pics/a.png,
        // "../img/a.png" becomes "../pics/a.png".
        const QString relative = QDir(folder).relativeFilePath(new_path);
        // The listed characters stay readable. "#", "?" and "%" are not among them and get
        // encoded: a file "a#1.htm" is written "a%231.htm", or the rest of its name would be read
        // as a fragment.
        const QByteArray text = QUrl::toPercentEncoding(relative, "/!$&'()*+,;=:@~");
        // Replaces the path alone, so a query or fragment after it stays as written.
        changes.push_back({reference.position + lead, parts.path.size(), text});
    }
    return changes;
}

}  // namespace site_check
