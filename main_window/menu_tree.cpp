/*
 * Turns one constant table into the main window's menus and decides what each item does when
 * triggered. build walks the table once from top to bottom, keeping the menus made so far by name
 * so that later rows can be hung under them, and registers each action it makes. From then on an
 * item acts in one of two ways: command, radio and toggle rows run a handler looked up by the
 * row's name, while insert and wrap rows hand their own row to run_fixed_tag, which needs no
 * handler. The order of the rows therefore matters twice: for the order shown, and because a
 * menu's row must stand above the rows that name it as parent.
 */
#include "main_window/menu_tree.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

#include "editor/tag_engine.h"
#include "kit/commands.h"
#include "main_window/hide_tags.h"
#include "text/project.h"

namespace menu_tree {
namespace {

// The bar first, then each menu's items in the order shown.
constexpr entry tree[] = {
    {"file", "", entry_kind::menu, "&File"},
    {"edit", "", entry_kind::menu, "&Edit"},
    {"docstructure", "", entry_kind::menu, "Document"},
    {"headings", "", entry_kind::menu, "Headings"},
    {"font", "", entry_kind::menu, "Font Styles"},
    {"hyperlink", "", entry_kind::command, "Hyperlink"},
    {"color", "", entry_kind::command, "Color"},
    {"image", "", entry_kind::command, "Image"},
    {"listelements", "", entry_kind::menu, "List"},
    {"table", "", entry_kind::menu, "Table"},
    {"formelements", "", entry_kind::menu, "Form"},
    {"specialchar", "", entry_kind::command, "Special Characters"},
    {"frames", "", entry_kind::command, "Frames"},
    {"hidetags", "", entry_kind::command, "Hide Tags"},
    {"restoretags", "", entry_kind::command, "Restore Tags"},
    {"preview", "", entry_kind::command, "Preview"},
    {"help4", "", entry_kind::menu, "Help"},
    {"new", "file", entry_kind::command, "New", "Ctrl+N"},
    {"open", "file", entry_kind::command, "Open Web Page", "Ctrl+O"},
    {"recentpages", "file", entry_kind::menu, "Recent Web Pages"},
    {"save", "file", entry_kind::command, "Save Web Page", "Ctrl+S"},
    {"saveas", "file", entry_kind::command, "Save Web Page As..."},
    {"", "file", entry_kind::separator, ""},
    {"newpage", "file", entry_kind::command, "Add New Web Page", "Ctrl+A"},
    {"renamepage", "file", entry_kind::command, "Rename Web Page", "Ctrl+R"},
    {"deletepage", "file", entry_kind::command, "Delete Web Page", "Ctrl+D"},
    {"", "file", entry_kind::separator, ""},
    {"openproject", "file", entry_kind::command, "Open Project", "Ctrl+J"},
    {"recentprojects", "file", entry_kind::menu, "Recent Projects"},
    {"saveprojectas", "file", entry_kind::command, "Save Project As...", "Ctrl+K"},
    {"", "file", entry_kind::separator, ""},
    {"print", "file", entry_kind::command, "Print", "Ctrl+P"},
    {"", "file", entry_kind::separator, ""},
    {"changebrowser", "file", entry_kind::command, "Web Browsers", "Ctrl+W"},
    {"", "file", entry_kind::separator, ""},
    {"exit", "file", entry_kind::command, "Exit", "Ctrl+Q"},
    {"undo", "edit", entry_kind::command, "Undo", "Ctrl+U"},
    {"redo", "edit", entry_kind::command, "Redo", "Ctrl+Y"},
    {"", "edit", entry_kind::separator, ""},
    {"cut", "edit", entry_kind::command, "Cut", "Ctrl+X"},
    {"copy", "edit", entry_kind::command, "Copy", "Ctrl+C"},
    {"paste", "edit", entry_kind::command, "Paste", "Ctrl+V"},
    {"", "edit", entry_kind::separator, ""},
    {"selectall", "edit", entry_kind::command, "Select All"},
    {"", "edit", entry_kind::separator, ""},
    {"find", "edit", entry_kind::command, "Find/Replace", "Ctrl+F"},
    {"findnext", "edit", entry_kind::command, "Find Next", "F3"},
    {"findinproject", "edit", entry_kind::command, "Find in Project...", "Ctrl+Shift+F"},
    {"", "edit", entry_kind::separator, ""},
    {"pageformat", "edit", entry_kind::menu, "Encoding and Line Ends"},
    {"eightbit", "pageformat", entry_kind::radio, "8-Bit (Latin-1)"},
    {"utf8", "pageformat", entry_kind::radio, "UTF-8"},
    {"", "pageformat", entry_kind::separator, ""},
    {"crlfends", "pageformat", entry_kind::radio, "CR LF Line Ends (Windows)"},
    {"lfends", "pageformat", entry_kind::radio, "LF Line Ends (Linux, macOS)"},
    {"crends", "pageformat", entry_kind::radio, "CR Line Ends (Classic Mac OS)"},
    {"", "edit", entry_kind::separator, ""},
    {"gotoline", "edit", entry_kind::command, "Go To Line...", "Ctrl+G"},
    {"", "edit", entry_kind::separator, ""},
    {"linenumbers", "edit", entry_kind::toggle, "Line Numbers"},
    {"wordwrap", "edit", entry_kind::toggle, "Word Wrap"},
    {"zoom", "edit", entry_kind::menu, "Zoom"},
    {"zoomin", "zoom", entry_kind::command, "Zoom In", "Ctrl++; Ctrl+="},
    {"zoomout", "zoom", entry_kind::command, "Zoom Out", "Ctrl+-"},
    {"zoomnormal", "zoom", entry_kind::command, "Normal Size", "Ctrl+0"},
    {"editorfont", "edit", entry_kind::command, "Editor Font..."},
    {"", "edit", entry_kind::separator, ""},
    {"matchingtag", "edit", entry_kind::command, "Go To Matching Tag", "Ctrl+M"},
    {"selectelement", "edit", entry_kind::command, "Select Element", "Ctrl+E"},
    {"checktags", "edit", entry_kind::command, "Check Tags", "F7"},
    {"checksite", "edit", entry_kind::command, "Check Site", "Shift+F7"},
    {"", "edit", entry_kind::separator, ""},
    {"togglecomment", "edit", entry_kind::command, "Toggle Comment", "Ctrl+Shift+C"},
    {"indentlines", "edit", entry_kind::command, "Indent Lines", "Ctrl+I"},
    {"outdentlines", "edit", entry_kind::command, "Outdent Lines", "Ctrl+Shift+I"},
    {"uppercase", "edit", entry_kind::command, "Upper Case", "Ctrl+Shift+U"},
    {"lowercase", "edit", entry_kind::command, "Lower Case", "Ctrl+Shift+L"},
    {"", "edit", entry_kind::separator, ""},
    {"completetags", "edit", entry_kind::toggle, "Complete Tags"},
    {"closetags", "edit", entry_kind::toggle, "Close Tags As You Type"},
    {"renamepartner", "edit", entry_kind::toggle, "Rename Partner Tag"},
    {"template", "docstructure", entry_kind::command, "Standard Template"},
    {"", "docstructure", entry_kind::separator, ""},
    {"html", "docstructure", entry_kind::command, "HTML"},
    {"head", "docstructure", entry_kind::command, "Document Head"},
    {"base", "docstructure", entry_kind::command, "Base URL"},
    {"title", "docstructure", entry_kind::wrap, "Title", "", "<TITLE>", "</TITLE>"},
    {"isindex", "docstructure", entry_kind::wrap, "Isindex", "", "<ISINDEX>", ""},
    {"meta", "docstructure", entry_kind::command, "Meta"},
    {"link", "docstructure", entry_kind::command, "Link"},
    {"", "docstructure", entry_kind::separator, ""},
    {"body", "docstructure", entry_kind::command, "Document Body"},
    {"textdivision", "docstructure", entry_kind::menu, "Text Division"},
    {"hrule", "docstructure", entry_kind::wrap, "Horizontal Rule", "", "<HR>", ""},
    {"bquote", "docstructure", entry_kind::wrap, "Blockquote (Indent)", "", "<BLOCKQUOTE>",
     "</BLOCKQUOTE>"},
    {"linebreak", "docstructure", entry_kind::wrap, "Line Break", "", "<BR>", ""},
    {"paragraph", "docstructure", entry_kind::wrap, "Paragraph", "", "<P>", ""},
    {"marquee", "docstructure", entry_kind::command, "Scrolling Text"},
    {"", "docstructure", entry_kind::separator, ""},
    {"doctype", "docstructure", entry_kind::wrap, "Document Type", "",
     "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">", ""},
    {"comment", "docstructure", entry_kind::wrap, "Comment", "", "<!---", "--->"},
    {"", "docstructure", entry_kind::separator, ""},
    {"address", "docstructure", entry_kind::wrap, "Address", "", "<ADDRESS>", "</ADDRESS>"},
    {"author", "docstructure", entry_kind::wrap, "Author", "", "<AU>", "</AU>"},
    {"", "docstructure", entry_kind::separator, ""},
    {"alignment", "docstructure", entry_kind::menu, "Alignment"},
    {"divleft", "textdivision", entry_kind::wrap, "Left", "", "<DIV ALIGN=left>", "</DIV>"},
    {"divcenter", "textdivision", entry_kind::wrap, "Center", "", "<DIV ALIGN=center>", "</DIV>"},
    {"divright", "textdivision", entry_kind::wrap, "Right", "", "<DIV ALIGN=right>", "</DIV>"},
    {"justify", "textdivision", entry_kind::wrap, "Justify", "", "<DIV ALIGN=justify>", "</DIV>"},
    {"aligntop", "alignment", entry_kind::insert, "Top", "", "ALIGN=top", ""},
    {"alignmiddle", "alignment", entry_kind::insert, "Middle", "", "ALIGN=middle", ""},
    {"bottom", "alignment", entry_kind::insert, "Bottom", "", "ALIGN=bottom", ""},
    {"", "alignment", entry_kind::separator, ""},
    {"textop", "alignment", entry_kind::insert, "Text Top", "", "ALIGN=texttop", ""},
    {"absmiddle", "alignment", entry_kind::insert, "Absolute Middle", "", "ALIGN=absmiddle", ""},
    {"absbottom", "alignment", entry_kind::insert, "Absolute Bottom", "", "ALIGN=absbottom", ""},
    {"baseline", "alignment", entry_kind::insert, "Baseline", "", "ALIGN=baseline", ""},
    {"", "alignment", entry_kind::separator, ""},
    {"alignleft", "alignment", entry_kind::insert, "Left", "", "ALIGN=left", ""},
    {"aligncenter", "alignment", entry_kind::insert, "Center", "", "ALIGN=center", ""},
    {"alignright", "alignment", entry_kind::insert, "Right", "", "ALIGN=right", ""},
    {"", "alignment", entry_kind::separator, ""},
    {"bleedleft", "alignment", entry_kind::insert, "Bleed Left", "", "ALIGN=bleedleft", ""},
    {"bleedright", "alignment", entry_kind::insert, "Bleed Right", "", "ALIGN=bleedright", ""},
    {"h1", "headings", entry_kind::menu, "Very Large Heading"},
    {"h2", "headings", entry_kind::menu, "Large Heading"},
    {"h3", "headings", entry_kind::menu, "Medium Heading"},
    {"h4", "headings", entry_kind::menu, "Small Heading"},
    {"h5", "headings", entry_kind::menu, "Very Small Heading"},
    {"h6", "headings", entry_kind::menu, "Smallest Heading"},
    {"alignlefth1", "h1", entry_kind::wrap, "Align Left", "", "<H1>", "</H1>"},
    {"aligncenterh1", "h1", entry_kind::wrap, "Align Center", "", "<H1 ALIGN=center>", "</H1>"},
    {"alignrighth1", "h1", entry_kind::wrap, "Align Right", "", "<H1 ALIGN=right>", "</H1>"},
    {"alignlefth2", "h2", entry_kind::wrap, "Align Left", "", "<H2>", "</H2>"},
    {"aligncenterh2", "h2", entry_kind::wrap, "Align Center", "", "<H2 ALIGN=center>", "</H2>"},
    {"alignrighth2", "h2", entry_kind::wrap, "Align Right", "", "<H2 ALIGN=right>", "</H2>"},
    {"alignlefth3", "h3", entry_kind::wrap, "Align Left", "", "<H3>", "</H3>"},
    {"aligncenterh3", "h3", entry_kind::wrap, "Align Center", "", "<H3 ALIGN=center>", "</H3>"},
    {"alignrighth3", "h3", entry_kind::wrap, "Align Right", "", "<H3 ALIGN=right>", "</H3>"},
    {"alignlefth4", "h4", entry_kind::wrap, "Align Left", "", "<H4>", "</H4>"},
    {"aligncenterh4", "h4", entry_kind::wrap, "Align Center", "", "<H4 ALIGN=center>", "</H4>"},
    {"alignrighth4", "h4", entry_kind::wrap, "Align Right", "", "<H4 ALIGN=right>", "</H4>"},
    {"alignlefth5", "h5", entry_kind::wrap, "Align Left", "", "<H5>", "</H5>"},
    {"aligncenterh5", "h5", entry_kind::wrap, "Align Center", "", "<H5 ALIGN=center>", "</H5>"},
    {"alignrighth5", "h5", entry_kind::wrap, "Align Right", "", "<H5 ALIGN=right>", "</H5>"},
    {"alignlefth6", "h6", entry_kind::wrap, "Align Left", "", "<H6>", "</H6>"},
    {"aligncenterh6", "h6", entry_kind::wrap, "Align Center", "", "<H6 ALIGN=center>", "</H6>"},
    {"alignrighth6", "h6", entry_kind::wrap, "Align Right", "", "<H6 ALIGN=right>", "</H6>"},
    {"italics", "font", entry_kind::wrap, "Italics", "", "<I>", "</I>"},
    {"underline", "font", entry_kind::wrap, "Underline", "", "<U>", "</U>"},
    {"bold", "font", entry_kind::wrap, "Bold", "", "<B>", "</B>"},
    {"blink", "font", entry_kind::wrap, "Blink", "", "<BLINK>", "</BLINK>"},
    {"teletype", "font", entry_kind::wrap, "Typewriter Text", "", "<TT>", "</TT>"},
    {"strikethrough", "font", entry_kind::wrap, "Strikethrough", "", "<S>", "</S>"},
    {"sup", "font", entry_kind::wrap, "Superscript", "", "<SUP>", "</SUP>"},
    {"sub", "font", entry_kind::wrap, "Subscript", "", "<SUB>", "</SUB>"},
    {"preformatted", "font", entry_kind::wrap, "Preformatted", "", "<PRE>", "</PRE>"},
    {"", "font", entry_kind::separator, ""},
    {"acronym", "font", entry_kind::wrap, "Acronym", "", "<ACRONYM>", "</ACRONYM>"},
    {"argument", "font", entry_kind::wrap, "Argument", "", "<ARG>", "</ARG>"},
    {"abbreviation", "font", entry_kind::wrap, "Abbreviation", "", "<ABBREV>", "</ABBREV>"},
    {"citation", "font", entry_kind::wrap, "Citation", "", "<CITE>", "</CITE>"},
    {"sample", "font", entry_kind::wrap, "Sample", "", "<SAMP>", "</SAMP>"},
    {"code", "font", entry_kind::wrap, "Code", "", "<CODE>", "</CODE>"},
    {"emphasis", "font", entry_kind::wrap, "Emphasis", "", "<EM>", "</EM>"},
    {"strong", "font", entry_kind::wrap, "Strong Emphasis", "", "<STRONG>", "</STRONG>"},
    {"keyboard", "font", entry_kind::wrap, "Keyboard", "", "<KBD>", "</KBD>"},
    {"variable", "font", entry_kind::wrap, "Variable", "", "<VAR>", "</VAR>"},
    {"", "font", entry_kind::separator, ""},
    {"fontsize", "font", entry_kind::command, "Font Size"},
    {"listconstructor", "listelements", entry_kind::command, "List Constructor"},
    {"", "listelements", entry_kind::separator, ""},
    {"ol", "listelements", entry_kind::wrap, "Ordered List", "", "<OL>", "</OL>"},
    {"ul", "listelements", entry_kind::wrap, "Unordered List", "", "<UL>", "</UL>"},
    {"directory", "listelements", entry_kind::wrap, "Directory List", "", "<DIR>", "</DIR>"},
    {"menu", "listelements", entry_kind::wrap, "Menu List", "", "<MENU>", "</MENU>"},
    {"dl", "listelements", entry_kind::wrap, "Definition List", "", "<DL>", "</DL>"},
    {"", "listelements", entry_kind::separator, ""},
    {"listheader", "listelements", entry_kind::wrap, "List Header", "", "<LH>", "</LH>"},
    {"listitem", "listelements", entry_kind::wrap, "List Item", "", "<LI>", ""},
    {"df", "listelements", entry_kind::wrap, "Definition Term", "", "<DT>", "</DT>"},
    {"dd", "listelements", entry_kind::wrap, "Definition Data", "", "<DD>", "</DD>"},
    {"", "listelements", entry_kind::separator, ""},
    {"bullettype", "listelements", entry_kind::menu, "Bullet Type"},
    {"numberingtype", "listelements", entry_kind::menu, "Numbering Type"},
    {"", "listelements", entry_kind::separator, ""},
    {"listwrap", "listelements", entry_kind::insert, "Word Wrap", "", "WRAP", ""},
    {"compact", "listelements", entry_kind::insert, "Compact Form", "", "COMPACT", ""},
    {"circle", "bullettype", entry_kind::insert, "Circle", "", "TYPE=circle", ""},
    {"disc", "bullettype", entry_kind::insert, "Disc", "", "TYPE=disc", ""},
    {"square", "bullettype", entry_kind::insert, "Square", "", "TYPE=square", ""},
    {"upletters", "numberingtype", entry_kind::insert, "Uppercase Letters", "", "TYPE=A", ""},
    {"lowletters", "numberingtype", entry_kind::insert, "Lowercase Letters", "", "TYPE=a", ""},
    {"largeroman", "numberingtype", entry_kind::insert, "Large Roman Numerals", "", "TYPE=I", ""},
    {"smallroman", "numberingtype", entry_kind::insert, "Small Roman Numerals", "", "TYPE=i", ""},
    {"tableconstructor", "table", entry_kind::command, "Table Constructor"},
    {"", "table", entry_kind::separator, ""},
    {"tablebegin", "table", entry_kind::wrap, "Table", "", "<TABLE>", "</TABLE>"},
    {"", "table", entry_kind::separator, ""},
    {"caption", "table", entry_kind::wrap, "Caption", "", "<CAPTION>", "</CAPTION>"},
    {"tablealign", "table", entry_kind::menu, "Alignment"},
    {"tablecolumns", "table", entry_kind::command, "Table Columns"},
    {"bordersize", "table", entry_kind::command, "Border Size"},
    {"twidth", "table", entry_kind::command, "Table Width"},
    {"cellpadding", "table", entry_kind::command, "Common Cell Padding"},
    {"cellspacing", "table", entry_kind::command, "Common Cell Spacing"},
    {"hspace", "table", entry_kind::command, "HSPACE"},
    {"vspace", "table", entry_kind::command, "VSPACE"},
    {"", "table", entry_kind::separator, ""},
    {"theader", "table", entry_kind::wrap, "Table Header", "", "<TH>", "</TH>"},
    {"trow", "table", entry_kind::wrap, "Table Row", "", "<TR>", "</TR>"},
    {"tcolumn", "table", entry_kind::wrap, "Table Data", "", "<TD>", "</TD>"},
    {"", "table", entry_kind::separator, ""},
    {"rowspan", "table", entry_kind::command, "Row Span"},
    {"colspan", "table", entry_kind::command, "Column Span"},
    {"valign", "table", entry_kind::menu, "Vertical Cell Alignment"},
    {"aligntabletextop", "tablealign", entry_kind::insert, "Text Top", "", "ALIGN=texttop", ""},
    {"aligntablemiddle", "tablealign", entry_kind::insert, "Middle", "", "ALIGN=middle", ""},
    {"aligntableabsmiddle", "tablealign", entry_kind::wrap, "Absolute Middle", "",
     " ALIGN=absmiddle", ""},
    {"aligntableabsbottom", "tablealign", entry_kind::insert, "Absolute Bottom", "",
     "ALIGN=absbottom", ""},
    {"aligntablebaseline", "tablealign", entry_kind::insert, "Baseline", "", "ALIGN=baseline", ""},
    {"aligntableleft", "tablealign", entry_kind::insert, "Left", "", "ALIGN=left", ""},
    {"aligntablecenter", "tablealign", entry_kind::insert, "Center", "", "ALIGN=center", ""},
    {"aligntableright", "tablealign", entry_kind::insert, "Right", "", "ALIGN=right", ""},
    {"aligntablebleedleft", "tablealign", entry_kind::insert, "Bleed Left", "", "ALIGN=bleedleft",
     ""},
    {"aligntablebleedright", "tablealign", entry_kind::insert, "Bleed Right", "",
     "ALIGN=bleedright", ""},
    {"valigntop", "valign", entry_kind::insert, "Top", "", " VALIGN=top", ""},
    {"valignmiddle", "valign", entry_kind::insert, "Middle", "", " VALIGN=middle", ""},
    {"valignbottom", "valign", entry_kind::insert, "Bottom", "", " VALIGN=bottom", ""},
    {"valignbaseline", "valign", entry_kind::insert, "Baseline", "", " VALIGN=baseline", ""},
    {"formconstructor", "formelements", entry_kind::command, "Form Constructor"},
    {"", "formelements", entry_kind::separator, ""},
    {"formform", "formelements", entry_kind::command, "Form"},
    {"input", "formelements", entry_kind::wrap, "Input", "", "<INPUT>", ""},
    {"selectmenu", "formelements", entry_kind::wrap, "Selection Menu", "", "<SELECT>", "</SELECT>"},
    {"textarea", "formelements", entry_kind::wrap, "Text Area", "", "<TEXTAREA>", "</TEXTAREA>"},
    {"", "formelements", entry_kind::separator, ""},
    {"inputtype", "formelements", entry_kind::menu, "Type (Input)"},
    {"multiple", "formelements", entry_kind::insert, "Multiple Selection", "", " MULTIPLE", ""},
    {"disabled", "formelements", entry_kind::insert, "Disabled", "", " DISABLED", ""},
    {"checked", "formelements", entry_kind::insert, "Checked/Selected", "", " CHECKED", ""},
    {"singlelinetext", "inputtype", entry_kind::wrap, "Single Line Text Box", "", " TYPE=\"text\"",
     ""},
    {"password", "inputtype", entry_kind::wrap, "Password Box", "", " TYPE=\"password\"", ""},
    {"checkbox", "inputtype", entry_kind::wrap, "Checkbox", "", " TYPE=\"checkbox\"", ""},
    {"optionbutton", "inputtype", entry_kind::wrap, "Option Button", "", " TYPE=\"radio\"", ""},
    {"submitbutton", "inputtype", entry_kind::wrap, "Submit Button", "", " TYPE=\"submit\"", ""},
    {"resetbutton", "inputtype", entry_kind::wrap, "Reset Button", "", " TYPE=\"reset\"", ""},
    {"helptopics", "help4", entry_kind::command, "Help Topics"},
    {"about", "help4", entry_kind::command, "About Elvarin"},
};

// build connects this to insert and wrap rows alone, so the else branch stands for wrap; another
// kind passed in would be treated as a wrap too. The row's two texts go to the editor functions
// unchanged, so a leading space in the table, as in the VALIGN texts, reaches them as well.
void run_fixed_tag(page_editor& editor, const entry& item) {
    if (item.kind == entry_kind::insert) {
        // An insert row such as aligntop passes "ALIGN=top" and an empty closing text. QByteArray
        // copies the table's characters up to the terminating zero, so a tag text in the table
        // cannot hold a zero byte.
        insert_tag_pair(editor, QByteArray(item.open_tag), QByteArray(item.close_tag));
    } else {
        // A wrap row may have an empty closing text too: bold passes both of its tags, hrule
        // passes its HR tag and an empty array. The kind alone picks the function, not whether a
        // closing text is there.
        wrap_tag_pair(editor, QByteArray(item.open_tag), QByteArray(item.close_tag));
    }
}

// The File menu's commands, reached by their shortcuts without the menu being opened, first do
// what opening the menu does (it brings hidden tags back, so Save never writes blanked text).
void run_file_command(const QString& name) {
    // A click in the menu comes through here as well as a shortcut, because QAction's triggered
    // signal does not tell them apart. This call must stay ahead of the command: after it, save or
    // saveas would already have worked on the text with its tags hidden.
    hide_tags::file_menu_opened();
    commands::run(name);
}

// Document > Standard Template, HTML and Document Head: texts built from pieces around the
// current page's line end.
void register_document_skeletons(QObject* context, page_editor* editor) {
    // Asked again each time a handler runs, not once at registration, so the same handler follows
    // a change of page or of the page's line ends. It captures nothing, and each handler below
    // keeps its own copy.
    const auto line_end = [] { return main_module::current_text_format().line_end; };
    // The editor pointer is captured as it is and followed when the command runs, so the editor
    // has to live as long as the handlers do, which is as long as context. The same holds for the
    // two handlers below.
    commands::register_handler(QStringLiteral("template"), context, [line_end, editor] {
        const QByteArray end = line_end();
        // With LF the opening text is the lines HTML, HEAD, an empty TITLE pair, the end of HEAD,
        // BODY and one empty line; the closing text ends BODY and HTML with no line end after the
        // last tag. The sum is worked out from left to right, so each literal is added to a
        // QByteArray; bracketing the two TITLE literals together would not compile.
        wrap_tag_pair(*editor,
                      "<HTML>" + end + "<HEAD>" + end + "<TITLE>" + "</TITLE>" + end + "</HEAD>" +
                          end + "<BODY>" + end + end,
                      "</BODY>" + end + "</HTML>");
    });
    commands::register_handler(QStringLiteral("html"), context, [line_end, editor] {
        const QByteArray end = line_end();
        // Two line ends after the opening tag leave one empty line between the tags. Unlike the
        // template above, the closing text brings a line end of its own, so what follows in the
        // page starts on a new line.
        wrap_tag_pair(*editor, "<HTML>" + end + end, "</HTML>" + end);
    });
    commands::register_handler(QStringLiteral("head"), context, [line_end, editor] {
        const QByteArray end = line_end();
        // The same shape as the HTML pair, an empty line between the tags, but without a line end
        // after the closing tag: text that follows in the page stays on that tag's line.
        wrap_tag_pair(*editor, "<HEAD>" + end + end, "</HEAD>");
        // Has to come after wrap_tag_pair, since it moves on from the caret that call leaves. The
        // count is in key presses, not bytes: it stays 1 whichever line end the page has, although
        // CR LF is two bytes and LF or CR is one.
        tag_engine::send_left_keys(*editor, 1);  // onto the empty line, across the line break
    });
}

}  // namespace

// The span looks straight into the constant table, so it and the pointers in its entries stay
// valid for the whole run of the program. A caller that goes by name has to reckon with separator
// rows, whose name is empty.
std::span<const entry> entries() {
    return tree;
}

// Call this once the handlers are in place: build itself registers just template, html and head,
// so a call before build would report those three, and one before the other modules have
// registered would report theirs.
void require_handlers() {
    for (const entry& item : tree) {
        // Insert and wrap rows are passed over because they carry their texts in the table and
        // never look up a handler; menus and separators run nothing.
        if (item.kind == entry_kind::command || item.kind == entry_kind::toggle) {
            commands::require_handler(QLatin1String(item.name));
        }
    }
}

// Makes the menus in a single pass, then adjusts a few actions by name, which works only once they
// are registered. The bar must not be null, and editor must outlive context, because the
// connections made here use it later without a check. The menus recentpages and recentprojects
// come out empty, as no row names them as parent.
void build(QMenuBar* bar, QObject* context, page_editor* editor) {
    register_document_skeletons(context, editor);
    // Finds a parent menu by its row name while the table is walked. Menu names have to differ
    // from one another: a second menu with the same name would replace the first here, and the
    // rows after it would land in the later one.
    QHash<QString, QMenu*> menus;
    // Carried from row to row: the group that the next radio row joins, or null when that row has
    // to start a new one.
    QActionGroup* radio_group = nullptr;
    for (const entry& item : tree) {
        // Done before the switch so that separators, which leave the loop early, end a group too.
        // In pageformat, eightbit and utf8 share one group, the separator clears it, and crlfends,
        // lfends and crends form a second, so encoding and line end are chosen apart from each
        // other.
        if (item.kind != entry_kind::radio) radio_group = nullptr;
        const QString name = QString::fromLatin1(item.name);
        const QString parent_name = QString::fromLatin1(item.parent);
        // An empty parent gives null, meaning the bar. A name not met yet gives null as well, so a
        // misspelt parent or a row placed above its menu's row would put a menu or command on the
        // bar, and a row of another kind would call through the null pointer.
        QMenu* parent = parent_name.isEmpty() ? nullptr : menus.value(parent_name);
        const QString caption = QString::fromLatin1(item.caption);
        QAction* action = nullptr;
        switch (item.kind) {
            // Needs a parent, since separators are added to menus and not to the bar here. The
            // continue skips the common steps after the switch: the row has no name to register,
            // and action is still null.
            case entry_kind::separator:
                parent->addSeparator();
                continue;
            case entry_kind::menu: {
                QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
                // The QMenu and its menuAction both get the row's name, the action below with the
                // other kinds. Code can thus find the menu itself by name, while the registered
                // action shows, hides or disables it as a whole.
                menu->setObjectName(name);
                menus.insert(name, menu);
                action = menu->menuAction();
                break;
            }
            case entry_kind::command:
                // A command without a parent becomes a title on the bar that acts at once, as
                // preview and hidetags do. Bar or menu owns the new action, so nothing here has to
                // delete it.
                action = parent ? parent->addAction(caption) : bar->addAction(caption);
                // Compares the direct parent alone. A command placed in a submenu of File would
                // have that submenu's name as its parent and would go straight to commands::run,
                // without file_menu_opened being called first.
                if (parent_name == QLatin1String("file")) {
                    // name is captured by value because it is a local of this turn of the loop and
                    // is gone long before the item is triggered.
                    QObject::connect(action, &QAction::triggered, context,
                                     [name] { run_file_command(name); });
                } else {
                    QObject::connect(action, &QAction::triggered, context,
                                     [name] { commands::run(name); });
                }
                break;
            case entry_kind::radio:
            case entry_kind::toggle:
                action = parent->addAction(caption);
                // Actions start unchecked; the code that knows the state has to set the mark. Qt
                // flips the mark of a clicked toggle before it sends triggered, and the handler is
                // run by name without being told the new state.
                action->setCheckable(true);
                if (item.kind == entry_kind::radio) {
                    // The parent test matters when the last radio row of one menu is directly
                    // followed by the first of another: no other row has cleared the group in
                    // between, yet the two menus must not share one. The group belongs to its menu
                    // and goes with it.
                    if (!radio_group || radio_group->parent() != parent) {
                        radio_group = new QActionGroup(parent);
                    }
                    // A QActionGroup is exclusive by default, so checking one of its actions
                    // unchecks the one checked before.
                    radio_group->addAction(action);
                }
                // Uses triggered, not toggled: triggered comes from a click or a shortcut and not
                // from setChecked, so code can bring the mark in line with the current page or
                // setting without running the command again.
                QObject::connect(action, &QAction::triggered, context,
                                 [name] { commands::run(name); });
                break;
            case entry_kind::insert:
            case entry_kind::wrap:
                action = parent->addAction(caption);
                // Capturing item by reference is sound because it refers to an element of the
                // table, which has static storage, and not to a loop copy. Looping by value
                // instead would leave the connection with a dangling reference. The row is used
                // directly, so these items work without a registered handler.
                QObject::connect(action, &QAction::triggered, context,
                                 [&item, editor] { run_fixed_tag(*editor, item); });
                break;
        }
        // Reached with a non-null action for each kind but separator. A new kind must either set
        // action in the switch or continue as separators do.
        action->setObjectName(name);
        if (*item.shortcut) {
            // An empty text leaves the action without keys. The list is split at "; ", so zoomin's
            // "Ctrl++; Ctrl+=" gives two keys, Ctrl with plus and Ctrl with the equals sign, and
            // the menu shows the first. Two rows must not share a key: Qt then finds the shortcut
            // ambiguous and triggers neither action.
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.shortcut)));
        }
        // No name is passed, so the objectName set above has to be in place before this call.
        // Insert and wrap actions and menus are registered too, not just those with handlers, so
        // they can be reached by name as well.
        commands::register_action(action, context);
    }
    // restoretags starts out hidden, leaving hidetags alone in that place on the bar. This has to
    // follow the loop, because the action is not registered before its row has been handled.
    commands::set_visible(QStringLiteral("restoretags"), false);
    // Ctrl+Z and Ctrl+Shift+Z are the Undo and Redo keys users expect; the menu still shows
    // Ctrl+U and Ctrl+Y.
    if (QAction* undo = commands::action(QStringLiteral("undo"))) {
        // setShortcuts replaces the keys taken from the table, so Ctrl+U is given again and stays
        // first to remain the one shown. Changing undo's key in the table alone has no effect;
        // change it here too.
        undo->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+U")), QKeySequence(QStringLiteral("Ctrl+Z"))});
    }
    if (QAction* redo = commands::action(QStringLiteral("redo"))) {
        // The same for redo: this list, not the table's text, is what counts in the end. Ctrl+Z
        // and Ctrl+Shift+Z do not appear in the table, so a new row that takes one of them would
        // clash with a key set here.
        redo->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    }
}

}  // namespace menu_tree
