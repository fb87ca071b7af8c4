#include "browsers/browser_files.h"

#include <QFile>

#include "core/file_io.h"
#include "core/fixed_record.h"
#include "core/main_module.h"

using namespace main_module;

namespace browser_files {
namespace {

constexpr qsizetype list_record_size = 130;
constexpr qsizetype list_name_width = 30;
constexpr qsizetype list_path_width = 100;
constexpr qsizetype default_record_size = 120;
constexpr qsizetype default_name_width = 20;
constexpr qsizetype default_path_width = 100;

QByteArray read_or_create(const QString& path) {
    if (!QFile::exists(path)) file_io::write_from_scratch(path, {});
    return file_io::read_whole(path).value_or(QByteArray());
}

}  // namespace

void load_at_start_up() {
    browser_file_path = file_io::join_path(working_directory(), QStringLiteral("zk~browser.zk"));
    browser_list_path =
        file_io::join_path(working_directory(), QStringLiteral("zk~allbrowsers.zk"));

    const QByteArray list = read_or_create(browser_list_path);
    browser_count = static_cast<int>(
        std::min<qsizetype>(fixed_record::record_count(list, list_record_size), max_browsers));
    for (int i = 1; i <= browser_count; ++i) {
        const QByteArray record = fixed_record::record(list, list_record_size, i);
        browser_name[i] = fixed_record::read_field(record, 0, list_name_width);
        browser_path[i] = fixed_record::read_field(record, list_name_width, list_path_width);
    }

    const QByteArray defaults = read_or_create(browser_file_path);
    default_browser_name.clear();
    default_browser_path.clear();
    if (defaults.size() >= default_record_size) {
        default_browser_name = fixed_record::read_field(defaults, 0, default_name_width);
        default_browser_path =
            fixed_record::read_field(defaults, default_name_width, default_path_width);
    }
}

void write_list_file() {
    QByteArray list;
    list.reserve(browser_count * list_record_size);
    for (int i = 1; i <= browser_count; ++i) {
        list += fixed_record::field(browser_name[i], list_name_width);
        list += fixed_record::field(browser_path[i], list_path_width);
    }
    file_io::write_from_scratch(browser_list_path, list);
}

}  // namespace browser_files
