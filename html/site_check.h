#pragma once

// Check Site: every local reference of a site's pages (links, images, style sheets, scripts,
// frames, form actions, url(...) in styles, refresh targets) checked against the files on disk
// and the anchors of the pages they point at. The site is the open pages, as they are in memory,
// and the pages they reach below the site's folder (the deepest folder holding every open page
// that has a file), read from disk once each. Nothing outside that folder is read; external
// references are counted, never fetched. A pure function of its inputs and the file system:
// no widget, safe on any thread.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

namespace site_check {

struct site_page {
    QString path;     // the page's file, absolute; empty for a page that has none yet
    QString caption;  // how the page is named in findings when it has no file
    QByteArray text;  // as it is in memory
    bool utf8 = false;
};

enum class finding_kind {
    missing_file,          // the file is not there
    wrong_case,            // only under another case of its name
    folder_without_index,  // a folder that holds no index page
    missing_anchor,        // #name that the target page does not define
    duplicate_id,          // the same id twice in one page
    empty_href,            // href=""
    outside_site,          // leads out of the site's folder
    unsaved_page,          // a page without a file: its relative references cannot be resolved
    unreadable,            // a page or folder that cannot be read, or a link back into the site
    unused_file,           // an image or style sheet that no page refers to (on request)
};

struct finding {
    finding_kind kind = finding_kind::missing_file;
    QString page;            // the page's file, or its caption when it has none
    qsizetype position = 0;  // of the reference's value in the page
    qsizetype length = 0;
    qsizetype line = 0;    // from 1; 0 for findings about a file rather than a place in a page
    qsizetype column = 0;  // characters on UTF-8 pages, bytes on 8-bit pages
    QString reference;     // as written
    QString message;       // what is wrong, for the user
};

struct report {
    std::vector<finding> findings;  // by page (open pages first, in their order), then position
    int references = 0;             // local and external references read
    int external = 0;
    int pages_read = 0;   // pages checked, open and from disk
    QString site_folder;  // the folder the site was taken to be; empty when no page has a file
    bool cancelled = false;
};

// Set by another thread while the check runs.
struct progress {
    std::atomic<int> pages_done{0};
    std::atomic<bool> cancel{false};
};

struct options {
    bool unused_files = false;
};

report check_site(const std::vector<site_page>& pages, const options& chosen = {},
                  progress* running = nullptr);

// The count line of a report: "412 references checked, 3 problems, 57 external".
QString summary(const report& done);

// --- Links that follow a moved page -------------------------------------------------------

struct reference_change {
    qsizetype position = 0;  // the bytes of the reference's path in the page
    qsizetype length = 0;
    QByteArray text;  // what they become
};

// The references of page (whose file is page_path, or which has none) that lead to the file
// old_path, and what each becomes when that file is now new_path: a path relative to the
// page's own folder (or its base), with the query and fragment kept as written.
std::vector<reference_change> references_to(const QByteArray& page, bool utf8,
                                            const QString& page_path, const QString& old_path,
                                            const QString& new_path);

}  // namespace site_check
