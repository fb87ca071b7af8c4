// Check Site on a site of 100 pages of 100 KB with 20,000 references, every one of them
// resolved against the disk and the anchors of its target page.

#include <QFile>

#include "bench/bench_support.h"
#include "html/site_check.h"

namespace bench {

void run_site() {
    section("Check Site: 100 pages of 100 KB, 20,000 references");
    const QString site = make_temp_dir();
    std::vector<site_check::site_page> pages;
    for (int n = 0; n < 100; ++n) {
        QByteArray text = "<html><body>\n";
        for (int r = 0; r < 200; ++r) {
            text += "<p id=\"p" + QByteArray::number(r) + "\">" + QByteArray(450, 'x') +
                    " <a href=\"page" + QByteArray::number((n + r) % 100) + ".htm#p" +
                    QByteArray::number(r) + "\">link</a> <img src=\"img" +
                    QByteArray::number(r % 7) + ".png\">\n";
        }
        const QString path = site + QStringLiteral("/page%1.htm").arg(n);
        write_file(path, text);
        pages.push_back({path, QString(), text, false});
    }
    for (int i = 0; i < 7; ++i) write_file(site + QStringLiteral("/img%1.png").arg(i), "PNG");
    // The floor: the pages' bytes read from disk, as the check reads the pages it reaches.
    const double floor = median_us(5, [&] {
        for (const site_check::site_page& page : pages) {
            QFile file(page.path);
            if (file.open(QIODevice::ReadOnly)) file.readAll();
        }
    });
    size_t found = 1;
    const double checked =
        median_us(5, [&] { found = site_check::check_site(pages).findings.size(); });
    if (found != 0) skipped("Check Site", "the site was not clean");
    report_within("Check Site, 40,000 references listed", checked, "reading the 100 pages", floor,
                  200'000);
}

}  // namespace bench
