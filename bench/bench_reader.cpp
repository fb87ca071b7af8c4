// The reader over pages of 100 MB: every byte tokenized and every element built and closed as
// a browser does, told to a sink that only counts (goal: under a second), and the memory the
// reader takes meanwhile: its stacks only, well under the page's own size (the minified page
// leaves a quarter of its end tags out, so half a million elements stay open at its end, as
// they do in a browser).

#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

#include "bench/bench_support.h"
#include "html/reader/html_reader.h"

namespace bench {
namespace {

constexpr qsizetype mb = 1024 * 1024;

struct counting_sink : html::html_sink {
    void element_start(const html::element_start_event&) override { ++elements; }
    void element_end(const html::element_end_event&) override { ++ends; }
    void text(html::place, std::string_view characters, html::byte_range, bool) override {
        text_bytes += qsizetype(characters.size());
    }
    void parse_error(const html::parse_error_event&) override { ++errors; }
    qsizetype elements = 0, ends = 0, text_bytes = 0, errors = 0;
};

// A plain read of every byte: the floor of any scan of the page.
double memchr_us(const QByteArray& page) {
    return median_us(3, [&] {
        volatile qsizetype count = 0;
        const char* at = page.constData();
        const char* end = at + page.size();
        while ((at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at))))) {
            ++count;
            ++at;
        }
    });
}

void reader_rows(const char* name, const QByteArray& page) {
    const std::string_view bytes(page.constData(), size_t(page.size()));
    const double floor = memchr_us(page);
    counting_sink counts;
    const qsizetype peak_before = peak_resident_bytes();
    const double micros = median_us(3, [&] {
        counts = counting_sink{};
        html::html_reader reader(bytes, counts);
        reader.read();
    });
    const qsizetype grown = peak_resident_bytes() - peak_before;
    report_within((std::string(name) + ": read as a browser reads it").c_str(), micros,
                  "memchr for every <", floor, 1e6);
    std::printf("  (%lld elements, %lld ends, %lld bytes of text, %lld parse errors)\n",
                static_cast<long long>(counts.elements), static_cast<long long>(counts.ends),
                static_cast<long long>(counts.text_bytes), static_cast<long long>(counts.errors));
    report_value((std::string(name) + ": memory taken while reading").c_str(),
                 double(std::max<qsizetype>(grown, 0)) / mb, "MB", "the page",
                 double(page.size()) / mb, 0.25);
}

}  // namespace

void run_reader() {
    if (!wanted("reader")) return;
    section("The reader: 100 MB pages read as a browser reads them");
    reader_rows("100 MB, 10 M tags", make_tagged_page(100 * mb, 10000000));
    reader_rows("100 MB minified", make_minified_page(100 * mb));
}

}  // namespace bench
