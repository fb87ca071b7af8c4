// The reader over any bytes: it ends, every element it starts ends exactly once (after its
// start), every position lies in the page, and a reader copied at a token boundary and read on
// tells the rest of the page exactly as the reader it was copied from. Input: a flags byte
// (bit 0: 8-bit page, bit 1: scripting off, the rest: where to copy), then the page.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "html/reader/html_reader.h"

namespace {

struct checking_sink : html::html_sink {
    explicit checking_sink(std::int64_t size) : size(size) {}
    void check(bool condition) {
        if (!condition) std::abort();
    }
    void check_range(html::byte_range r) {
        check(0 <= r.start && r.start <= r.end && r.end <= size);
    }
    void element_start(const html::element_start_event& e) override {
        check(e.id > 0);
        if (std::size_t(e.id) >= state.size()) state.resize(std::size_t(e.id) + 1, 0);
        check(state[std::size_t(e.id)] == 0);
        state[std::size_t(e.id)] = 1;
        check_range(e.range);
        check_range(e.cause);
        log += "s" + std::to_string(e.id) + std::string(e.name);
    }
    void element_end(const html::element_end_event& e) override {
        check(std::size_t(e.id) < state.size() && state[std::size_t(e.id)] == 1);
        state[std::size_t(e.id)] = 2;
        check_range(e.cause);
        log += "e" + std::to_string(e.id) + std::to_string(int(e.how));
    }
    void text(html::place, std::string_view characters, html::byte_range range, bool) override {
        check_range(range);
        log += "t";
        log += characters;
    }
    void comment(html::place, std::string_view data, html::byte_range range) override {
        check_range(range);
        log += "c";
        log += data;
    }
    void parse_error(const html::parse_error_event& e) override {
        check(0 <= e.position && e.position <= size);
        log += "!";
    }
    std::int64_t size;
    std::vector<char> state;
    std::string log;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string page(reinterpret_cast<const char*>(data + 1), size - 1);
    html::reader_options options;
    options.encoding = data[0] & 1 ? html::page_encoding::windows_1252 : html::page_encoding::utf8;
    options.scripting = !(data[0] & 2);
    const std::int64_t split = std::int64_t(page.size()) * (data[0] >> 2) / 63;

    checking_sink whole(std::int64_t(page.size()));
    html::html_reader reader(page, whole, options);
    reader.read();
    for (const char s : whole.state)
        if (s == 1) std::abort();  // started, never ended

    checking_sink first(std::int64_t(page.size()));
    html::html_reader part(page, first, options);
    const bool done = part.read_until(split);
    if (!done) {
        html::html_reader copy = part;
        checking_sink rest = first;
        copy.rebind(page, rest);
        copy.read();
        part.read();
        if (rest.log != first.log || first.log != whole.log) std::abort();
    }
    return 0;
}
