// The editor's own output never gives a Check Tags finding where it belongs: every tag entry
// of the menu tree inside the Standard Template's body (table parts inside a table, list items
// inside a list, form controls inside a form, the title in the head, the doctype on top), and
// what the constructors build (tables, lists, form controls and lists, frame sets in a frames
// page). Nor a conformance note: the template writes no doctype, so the HTML 4 words the
// commands write are what such a page asks for.

#include <QTest>

#include "constructors/form_dropdown_list.h"
#include "constructors/form_inputs.h"
#include "constructors/form_tag.h"
#include "constructors/frames_text.h"
#include "constructors/list_tag.h"
#include "constructors/table_tag.h"
#include "html/conformance_notes.h"
#include "html/tag_check.h"
#include "main_window/menu_tree.h"

namespace {

const QByteArray end = "\r\n";

// The Standard Template with body in its body (and title as its title).
QByteArray in_template(const QByteArray& body, const QByteArray& title = {}) {
    return "<HTML>" + end + "<HEAD>" + end + "<TITLE>" + title + "</TITLE>" + end + "</HEAD>" +
           end + "<BODY>" + end + body + end + "</BODY>" + end + "</HTML>";
}

// Where an entry's text belongs, by the entry's name or its menu.
QByteArray page_for(const menu_tree::entry& e) {
    const QByteArray text = QByteArray(e.open_tag) + "words" + QByteArray(e.close_tag);
    const QByteArray name = e.name;
    const QByteArray menu = e.parent;
    if (name == "title") return in_template({}, "words");
    if (name == "doctype") return QByteArray(e.open_tag) + end + in_template("words");
    // A table holds rows, a row cells: what a user selects before wrapping them.
    if (name == "tablebegin")
        return in_template(e.open_tag + QByteArray("<TR><TD>words</TD></TR>") + e.close_tag);
    if (name == "trow")
        return in_template("<TABLE>" + QByteArray(e.open_tag) + "<TD>words</TD>" + e.close_tag +
                           "</TABLE>");
    if (name == "caption") return in_template("<TABLE>" + text + "</TABLE>");
    if (name == "theader" || name == "tcolumn")
        return in_template("<TABLE><TR>" + text + "</TR></TABLE>");
    if (name == "listitem" || name == "listheader") return in_template("<UL>" + text + "</UL>");
    if (name == "df" || name == "dd") return in_template("<DL>" + text + "</DL>");
    if (menu == "formelements") return in_template("<FORM>" + text + "</FORM>");
    return in_template(text);
}

QStringList findings_of(const QByteArray& page) {
    QStringList out;
    for (const tag_structure::finding& f : tag_structure::check_tags(page))
        out << QString::fromStdString(
            tag_structure::finding_text(f, std::to_string(f.other_position)));
    return out;
}

QStringList notes_of(const QByteArray& page) {
    QStringList out;
    for (const conformance::note& n : conformance::conformance_notes(page))
        out << QString::fromStdString(conformance::note_text(n, std::to_string(n.other_position)));
    return out;
}

}  // namespace

class test_own_output_checks : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void menu_entries_data() {
        QTest::addColumn<QByteArray>("page");
        int tags = 0;
        for (const menu_tree::entry& e : menu_tree::entries()) {
            if (e.kind != menu_tree::entry_kind::wrap || e.open_tag[0] != '<') continue;
            QTest::newRow(e.name) << page_for(e);
            ++tags;
        }
        QVERIFY(tags > 60);
    }

    void menu_entries() {
        QFETCH(QByteArray, page);
        QCOMPARE(findings_of(page), QStringList());
        const QStringList notes = notes_of(page);
        if (!notes.isEmpty()) qDebug() << notes << page;
        QCOMPARE(notes, QStringList());
    }

    void constructors_data() {
        QTest::addColumn<QByteArray>("page");
        const page_format::text_format format;
        table_constructor::table_fields table;
        table.rows = "3";
        table.columns = "2";
        table.border = "1";
        QTest::newRow("table") << in_template(table_constructor::build_table(table, format).text);
        list_constructor::list_fields list;
        list.items = {"one", "two"};
        QTest::newRow("ordered list") << in_template(list_constructor::build_list(list, format));
        list.ordered = false;
        QTest::newRow("bulleted list") << in_template(list_constructor::build_list(list, format));
        form_constructor::select_fields select;
        select.name = "pick";
        select.items = {{"a", "1"}, {"b", "2"}};
        select.default_option = 1;
        select.item_highlighted = true;
        QByteArray controls = form_constructor::build_select(select, format);
        for (const auto kind :
             {form_constructor::input_kind::single_line, form_constructor::input_kind::password,
              form_constructor::input_kind::checkbox, form_constructor::input_kind::option_button,
              form_constructor::input_kind::submit_button,
              form_constructor::input_kind::reset_button,
              form_constructor::input_kind::text_area}) {
            form_constructor::input_fields fields;
            fields.text = {"name", "value", "20", "40"};
            controls += form_constructor::build_input(kind, fields) + end;
        }
        QTest::newRow("form controls in a form") << in_template(
            form_constructor::form_start_tag("send.cgi", true, "", format) + controls + "</FORM>");
        frames_constructor::reset_tables();
        const frames_constructor::frame_branch& rows = frames_constructor::rows_first();
        rows.first_sizes = "50%,*";
        rows.first_count = 2;
        rows.second_count[1] = 1;
        rows.second_count[2] = 2;
        rows.second_sizes[2] = "30%,*";
        rows.source[1][1] = "top.htm";
        rows.source[2][1] = "left.htm";
        rows.source[2][2] = "main.htm";
        rows.noresize[2][2] = "NORESIZE";
        QTest::newRow("frames page")
            << "<HTML>" + end + "<HEAD>" + end + "<TITLE></TITLE>" + end + "</HEAD>" + end +
                   frames_constructor::build_frameset(rows, format) + end + "</HTML>";
        frames_constructor::reset_tables();
    }

    void constructors() {
        QFETCH(QByteArray, page);
        QCOMPARE(findings_of(page), QStringList());
        const QStringList notes = notes_of(page);
        if (!notes.isEmpty()) qDebug() << notes << page;
        QCOMPARE(notes, QStringList());
    }
};

QTEST_GUILESS_MAIN(test_own_output_checks)
#include "test_own_output_checks.moc"
