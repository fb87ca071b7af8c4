#include "constructors/char_tag.h"

#include <QFont>
#include <QPushButton>
#include <array>

#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "text/project.h"

namespace special_characters {
namespace {

// The macron and the capital AE ligature insert "&hibar;" and "&Aelig;", this editor's own
// names for them.
constexpr std::array<special_character, 91> characters{{
    {0x00A2, "&cent;"},   {0x00A4, "&curren;"}, {0x00A5, "&yen;"},    {0x00A7, "&sect;"},
    {0x00A8, "&uml;"},    {0x00A9, "&copy;"},   {0x00AA, "&ordf;"},   {0x00AB, "&laquo;"},
    {0x00AC, "&not;"},    {0x00AD, "&shy;"},    {0x00AE, "&reg;"},    {0x00AF, "&hibar;"},
    {0x00B0, "&deg;"},    {0x00B1, "&plusmn;"}, {0x00B2, "&sup2;"},

    {0x00B3, "&sup3;"},   {0x00B5, "&micro;"},  {0x00B6, "&para;"},   {0x00B8, "&cedil;"},
    {0x00B9, "&sup1;"},   {0x00BA, "&ordm;"},   {0x00BB, "&raquo;"},  {0x00BC, "&frac14;"},
    {0x00BD, "&frac12;"}, {0x00BE, "&frac34;"}, {0x00BF, "&iquest;"}, {0x00C0, "&Agrave;"},
    {0x00C1, "&Aacute;"}, {0x00C2, "&Acirc;"},  {0x00C3, "&Atilde;"},

    {0x00C4, "&Auml;"},   {0x00C5, "&Aring;"},  {0x00C6, "&Aelig;"},  {0x00C7, "&Ccedil;"},
    {0x00C8, "&Egrave;"}, {0x00C9, "&Eacute;"}, {0x00CA, "&Ecirc;"},  {0x00CB, "&Euml;"},
    {0x00CC, "&Igrave;"}, {0x00CD, "&Iacute;"}, {0x00CE, "&Icirc;"},  {0x00CF, "&Iuml;"},
    {0x00D0, "&ETH;"},    {0x00D1, "&Ntilde;"}, {0x00D2, "&Ograve;"},

    {0x00D3, "&Oacute;"}, {0x00D4, "&Ocirc;"},  {0x00D5, "&Otilde;"}, {0x00D6, "&Ouml;"},
    {0x00D8, "&Oslash;"}, {0x00D9, "&Ugrave;"}, {0x00DA, "&Uacute;"}, {0x00DB, "&Ucirc;"},
    {0x00DC, "&Uuml;"},   {0x00DD, "&Yacute;"}, {0x00DE, "&THORN;"},  {0x00DF, "&szlig;"},
    {0x00E0, "&agrave;"}, {0x00E1, "&aacute;"}, {0x00E2, "&acirc;"},

    {0x00E3, "&atilde;"}, {0x00E4, "&auml;"},   {0x00E5, "&aring;"},  {0x00E6, "&aelig;"},
    {0x00E7, "&ccedil;"}, {0x00E8, "&egrave;"}, {0x00E9, "&eacute;"}, {0x00EA, "&ecirc;"},
    {0x00EB, "&euml;"},   {0x00EC, "&igrave;"}, {0x00ED, "&iacute;"}, {0x00EE, "&icirc;"},
    {0x00EF, "&iuml;"},   {0x00F0, "&eth;"},    {0x00F1, "&ntilde;"},

    {0x00F2, "&ograve;"}, {0x00F3, "&oacute;"}, {0x00F4, "&ocirc;"},  {0x00F5, "&otilde;"},
    {0x00F6, "&ouml;"},   {0x00F9, "&ugrave;"}, {0x00FA, "&uacute;"}, {0x00FB, "&ucirc;"},
    {0x00FC, "&uuml;"},   {0x00FD, "&yacute;"}, {0x00FE, "&thorn;"},  {0x00FF, "&yuml;"},
    {0x003C, "&lt;"},     {0x003E, "&gt;"},     {0x0026, "&amp;"},

    {0x00A3, "&pound;"},
}};

// Sizes and positions are in twips. With 15 to a row, the 91 entries fill six rows and leave one
// button in a seventh.
constexpr int per_row = 15;
constexpr int margin = 120;
constexpr int pitch = 360;        // buttons stand 360 twips apart
constexpr int button_size = 375;  // and overlap by one border
// This number falls inside the range of the character buttons, so button_name has to step over it.
constexpr int cancel_number = 88;

class char_tag : public modal_dialog, public tag_target {
  public:
    explicit char_tag(QWidget* parent)
        : modal_dialog(parent, QStringLiteral("char_tag"), QStringLiteral("Special Characters"),
                       2 * margin + (per_row - 1) * pitch + button_size,
                       2 * margin + 7 * pitch + button_size + 120 + 375) {
        QFont caption_font(QStringLiteral("Sans Serif"), 12);
        caption_font.setStyleHint(QFont::SansSerif);
        for (int i = 0; i < int(characters.size()); ++i) {
            const special_character& entry = characters[i];
            QString caption(QChar(entry.character));
            if (caption == QLatin1String("&")) caption = QStringLiteral("&&");  // not a mnemonic
            QPushButton* button =
                controls::button(this, button_name(i), caption,
                                 QRect(margin + (i % per_row) * pitch,
                                       margin + (i / per_row) * pitch, button_size, button_size));
            button->setFont(caption_font);
            const QByteArray entity(entry.entity);
            // A screen reader says the character and the entity it inserts: a sign alone
            // ("<", the not sign) would often be read as nothing.
            button->setAccessibleName(QChar(entry.character) + QLatin1Char(' ') +
                                      QString::fromLatin1(entity));
            connect(button, &QPushButton::clicked, this, [this, entity] {
                wrap_tag_pair(editor(), entity, {});
                finish();
            });
        }
        const int width = 2 * margin + (per_row - 1) * pitch + button_size;
        QPushButton* cancel = controls::button(
            this, QStringLiteral("Command%1").arg(cancel_number), QStringLiteral("Cancel"),
            QRect((width - 1215) / 2, margin + 7 * pitch + 120, 1215, 375));
        connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    }
};

kept_dialog<char_tag> dialog;

}  // namespace

// The span points into the constant table, so it stays valid for the whole run of the program.
std::span<const special_character> grid() {
    return characters;
}

// Index 86 gives number 87 and keeps it; index 87 gives 88, which is taken, and becomes 89.
QString button_name(int index) {
    const int number = index + 1;
    return QStringLiteral("Command%1").arg(number < cancel_number ? number : number + 1);
}

void show(QWidget* owner, page_editor& editor) {
    dialog.get(owner).set_editor(editor);
    dialog.exec(owner);
}

}  // namespace special_characters
