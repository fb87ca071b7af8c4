/*
 * Asks for a frame layout through a chain of modal dialogs and inserts the resulting markup into
 * the page. run holds one step at a time: it shows the dialog, reads which step follows, destroys
 * it and builds the next. The steps share data only through the tables of the chosen branch, and
 * the counts stored by the two divisions decide how many questions the later steps ask, so their
 * order is fixed. Each accepted OK writes to the tables at once; a wizard cancelled midway
 * therefore leaves its entries there, while the page changes only after the last frame.
 */
#include "constructors/frames_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <memory>

#include "constructors/frames_text.h"
#include "editor/tag_engine.h"
#include "kit/dialog_controls.h"
#include "kit/dialog_support.h"
#include "kit/message_box.h"
#include "tag_dialogs/url_tag.h"
#include "text/project.h"

namespace frames_constructor {
namespace {

// What run does after a dialog ends. The choice of branch has no value here because run opens that
// dialog itself, before its loop.
enum class wizard_step { done, first_division, second_division, frames };

// One step of the wizard. OK says which step comes next; closing ends the wizard unless it did.
class wizard_dialog : public modal_dialog {
  public:
    using modal_dialog::modal_dialog;
    wizard_step next() const { return next_; }

  protected:
    // The step is recorded before finish(), since run reads next() once the dialog has ended.
    // Calling finish() alone leaves next_ at done, which is how Cancel ends the wizard.
    void go_on(wizard_step next) {
        next_ = next;
        finish();
    }
    // Centres the pair with a gap of 240 twips. In a dialog 4200 wide, OK runs from 645 to 1980
    // and Cancel from 2220 to 3555, leaving 645 on either side. The positions come from the
    // current width, so the dialog must have its size before this is called.
    void add_ok_cancel(int top) {
        const controls::ok_cancel_pair pair =
            controls::ok_cancel(this, QStringLiteral("Command1"), QStringLiteral("Command2"),
                                QRect(width_twips() / 2 - 1455, top, 1335, 375),
                                QRect(width_twips() / 2 + 120, top, 1335, 375));
        connect(pair.ok, &QPushButton::clicked, this, [this] { ok_pressed(); });
        connect(pair.cancel, &QPushButton::clicked, this, [this] { finish(); });
    }
    virtual void ok_pressed() = 0;

  private:
    int width_twips() const { return twips::from_pixels(width()); }
    wizard_step next_ = wizard_step::done;
};

// The sizes texts fill 100-part tables: refuses a text of more parts, saying why.
bool too_many_parts(const QString& sizes) {
    // Callers check before they store anything, because a part number is used directly as an index
    // and the last slot is 100. A text with 99 commas makes 100 parts and passes; one more comma
    // is refused.
    if (count_parts(sizes) <= max_frame_parts) return false;
    message_box::warn(QStringLiteral("A frame set can be divided into at most %1 parts: please "
                                     "enter at most %2 commas.")
                          .arg(max_frame_parts)
                          .arg(max_frame_parts - 1),
                      QStringLiteral("Too Many Parts"));
    return true;
}

// The opening step. It stores nothing in the tables: its only result is the radio button left
// checked, which run reads through branch() after the dialog ends.
class frame_constructor : public wizard_dialog {
  public:
    explicit frame_constructor(QWidget* parent)
        : wizard_dialog(parent, QStringLiteral("frame_constructor"),
                        QStringLiteral("Frame Constructor"), 4200, 1860) {
        rows_first_ =
            controls::option(this, QStringLiteral("Option1"), QStringLiteral("Configure Row First"),
                             QRect(600, 240, 3135, 315));
        controls::option(this, QStringLiteral("Option2"), QStringLiteral("Configure Column First"),
                         QRect(600, 600, 3135, 315));
        rows_first_->setChecked(true);
        add_ok_cancel(1200);
    }
    // Returns one of the two static branches, not something owned by the dialog, so the reference
    // stays good after the dialog is destroyed.
    const frame_branch& branch() const {
        return rows_first_->isChecked() ? rows_first() : columns_first();
    }

  private:
    void ok_pressed() override { go_on(wizard_step::first_division); }
    QRadioButton* rows_first_;
};

// The values 0 and 1 serve as array indexes in texts_of and layout_of, so the order here must
// match the order of their entries.
enum class division { first, second };

// What a division dialog shows: by division, and by whether the branch divides rows first.
struct division_texts {
    const char* name;
    const char* title;
    const char* prompt;
    const char* sizes_label;
};

const division_texts& texts_of(division which, bool rows_first) {
    static const division_texts texts[2][2] = {
        {{"frame_col2", "Configure Columns",
          "Please enter the relative column sizes (e.g. \"30%,70%\" creates two frames with the "
          "left frame and right frame having widths in a ratio of 3:7)  ",
          "Column Sizes"},
         {"frame_row1", "Configure Rows",
          "Please enter the relative row sizes (e.g. \"30%,70%\" creates two frames with the top "
          "frame and bottom frame having heights in a ratio of 3:7)  ",
          "Row Sizes"}},
        {{"frame_row2", "Configure Rows",
          "Please enter the relative row sizes for each column (e.g. under Column 1, a row size "
          "ratio of \"50%,50%\" will divide the first frame from the left into two equal rows)",
          "Row Sizes"},
         {"frame_col1", "Configure Columns",
          "Please enter the relative column sizes for each row (e.g. under Row 1, a column size "
          "ratio of \"50%,50%\" will divide the first row from the top into two equal columns)",
          "Column Sizes"}},
    };
    // The first index is the division, the second is 1 when rows come first. The second division
    // of a rows-first branch reads texts[1][1], frame_col1, because each row is then split into
    // columns.
    return texts[int(which)][rows_first ? 1 : 0];
}

// Where a division dialog's controls go, in twips. The second division asks once per part of
// the first, in a frame captioned with the part; the sizes row sits in that frame.
struct division_layout {
    int height;
    QRect sizes_label;
    QRect sizes;
    int ok_top;
};

// In the second layout the label and text box are placed relative to Frame1, not to the dialog.
// That frame ends at 960 + 1155 = 2115 twips, so the buttons at 2280 stay clear of it.
const division_layout& layout_of(division which) {
    static const division_layout layouts[2] = {
        {2280, QRect(120, 1050, 1335, 255), QRect(1560, 1020, 4080, 315), 1680},
        {2880, QRect(240, 510, 1335, 255), QRect(1680, 480, 3600, 315), 2280},
    };
    return layouts[int(which)];
}

// frame_row1 and frame_col2 take the sizes of the first division; frame_col1 and frame_row2
// those of the second, one part of the first per OK.
class division_dialog : public wizard_dialog {
  public:
    division_dialog(QWidget* parent, const frame_branch& branch, division which)
        : wizard_dialog(parent, QLatin1String(texts_of(which, branch.rows_first).name),
                        QLatin1String(texts_of(which, branch.rows_first).title), 5760,
                        layout_of(which).height),
          branch_(branch),
          which_(which) {
        const division_texts& texts = texts_of(which, branch.rows_first);
        const division_layout& layout = layout_of(which);
        controls::label(this, QStringLiteral("Label1"), QLatin1String(texts.prompt),
                        QRect(120, 120, 5520, 735));
        // The parent of the sizes row: the dialog itself for the first division, the captioned
        // frame for the second. The coordinates in layout are measured from whichever it is.
        QWidget* row = this;
        if (which == division::second) {
            part_ = controls::frame(this, QStringLiteral("Frame1"), part_caption(),
                                    QRect(120, 960, 5520, 1155));
            row = part_;
        }
        controls::label(row, QStringLiteral("Label2"), QLatin1String(texts.sizes_label),
                        layout.sizes_label);
        sizes_ = controls::text_box(row, QStringLiteral("Text1"), layout.sizes);
        add_ok_cancel(layout.ok_top);
    }

  protected:
    void activate() override { sizes_->setFocus(); }

  private:
    QString part_caption() const {
        return (branch_.rows_first ? QStringLiteral("Row %1") : QStringLiteral("Column %1"))
            .arg(current_);
    }

    // Handles both divisions. The first stores one text and moves on. The second reuses the same
    // dialog for every part: "30%,70%" in the first division gives first_count 2, so the first OK
    // here stores slot 1 and asks again for part 2, and the next OK stores slot 2 and opens the
    // frame entry. A refused text returns before any write, leaving the dialog open with the text
    // still in it.
    void ok_pressed() override {
        if (too_many_parts(sizes_->text())) return;
        if (which_ == division::first) {
            branch_.first_sizes = sizes_->text();
            branch_.first_count = count_parts(sizes_->text());
            go_on(wizard_step::second_division);
            return;
        }
        // Text and count are written together: build_frameset prints the text but loops by the
        // count, so a mismatch would give a set whose sizes and frames disagree.
        branch_.second_sizes[current_] = sizes_->text();
        branch_.second_count[current_] = count_parts(sizes_->text());
        if (current_ >= branch_.first_count) {
            go_on(wizard_step::frames);
            return;
        }
        ++current_;
        part_->setTitle(part_caption());
        sizes_->clear();
        sizes_->setFocus();
    }

    // Refers to a static branch. The reference is const, yet ok_pressed can write through it,
    // because the members of a frame_branch are themselves references to the tables.
    const frame_branch& branch_;
    const division which_;
    // The part of the first division asked for: current_row of frame_col1, current_column of
    // frame_row2.
    int current_ = 1;
    // Stays null in the first division; ok_pressed uses it only after the branch for that division
    // has returned.
    QGroupBox* part_ = nullptr;
    QLineEdit* sizes_;
};

// frame_source1 and frame_source2: one frame per OK; the last one inserts the frame set.
class frame_source_dialog : public wizard_dialog {
  public:
    frame_source_dialog(QWidget* parent, const frame_branch& branch, page_editor& editor)
        : wizard_dialog(
              parent,
              branch.rows_first ? QStringLiteral("frame_source1") : QStringLiteral("frame_source2"),
              QStringLiteral("Frame Source File"), 5760, 3600),
          branch_(branch),
          editor_(editor) {
        controls::label(this, QStringLiteral("Label1"),
                        QStringLiteral("Please enter the source file for each frame (e.g. "
                                       "\"index1.htm\")"),
                        QRect(120, 120, 5520, 495));
        frame_ =
            controls::frame(this, QStringLiteral("Frame1"), frame_caption(branch, first_, second_),
                            QRect(120, 720, 5520, 2175));
        controls::label(frame_, QStringLiteral("Label2"), QStringLiteral("Name"),
                        QRect(240, 390, 1335, 255));
        name_ = controls::text_box(frame_, QStringLiteral("Text2"), QRect(1680, 360, 3600, 315));
        controls::label(frame_, QStringLiteral("Label3"), QStringLiteral("Source File"),
                        QRect(240, 870, 1335, 255));
        source_ = controls::text_box(frame_, QStringLiteral("Text1"), QRect(1680, 840, 3000, 315));
        QPushButton* fetch = controls::button(frame_, QStringLiteral("Command3"),
                                              QStringLiteral("<<"), QRect(4740, 840, 540, 315));
        controls::name_fetch_button(fetch, QStringLiteral("Choose URL"),
                                    QStringLiteral("Source File"));
        controls::label(frame_, QStringLiteral("Label4"), QStringLiteral("Scrolling"),
                        QRect(240, 1350, 1335, 255));
        scrolling_ = controls::combo(frame_, QStringLiteral("Combo1"), {"Auto", "Yes", "No"},
                                     QRect(1680, 1320, 1455, 315), QStringLiteral("Auto"));
        fixed_size_ = controls::check_box(frame_, QStringLiteral("Check1"),
                                          QStringLiteral("Frame cannot be resized"),
                                          QRect(1680, 1740, 3600, 285));
        add_ok_cancel(3060);
        connect(fetch, &QPushButton::clicked, this,
                [this] { url_tag::fetch_into(source_, this, url_tag::caller::copy_always); });
    }

  protected:
    void activate() override { name_->setFocus(); }

  private:
    // Stores the current frame first and only then advances, since advance changes the very
    // indexes the tables are addressed with. The dialog is reused for each frame, so every field
    // is put back to its starting state before the next one is asked for.
    void ok_pressed() override {
        branch_.source[first_][second_] = source_->text();
        branch_.name[first_][second_] = name_->text();
        // Saved as finished attributes with a leading space, because frame_line appends them
        // without adding a separator. "Yes" becomes " SCROLLING=yes"; an unchecked box stores a
        // null string and adds nothing to the tag.
        branch_.scrolling[first_][second_] =
            QStringLiteral(" SCROLLING=") + scrolling_->currentText().toLower();
        branch_.noresize[first_][second_] =
            fixed_size_->isChecked() ? QStringLiteral(" NORESIZE") : QString();
        // False means the frame just stored was the last, so the tables are complete for these
        // counts and the markup can be built. The closing half of the tag pair is empty because
        // the built text already ends in </FRAMESET>.
        if (!advance(branch_, first_, second_)) {
            wrap_tag_pair(editor_, build_frameset(branch_, main_module::current_text_format()), {});
            go_on(wizard_step::done);
            return;
        }
        frame_->setTitle(frame_caption(branch_, first_, second_));
        source_->clear();
        name_->clear();
        // The order matters: index -1 empties the edit field of an editable combo box, so "Auto"
        // has to be put in afterwards.
        scrolling_->setCurrentIndex(-1);
        scrolling_->setEditText(QStringLiteral("Auto"));
        fixed_size_->setChecked(false);
        name_->setFocus();
    }

    const frame_branch& branch_;
    page_editor& editor_;
    int first_ = 1;   // current_row of frame_source1, current_column of frame_source2
    int second_ = 1;  // current_column of frame_source1, current_row of frame_source2
    QGroupBox* frame_;
    QLineEdit *name_, *source_;
    QComboBox* scrolling_;
    QCheckBox* fixed_size_;
};

// Uses the owner's screen, or the primary one without an owner, and leaves the dialog where it is
// if there is no screen. Adding the area's origin matters with several monitors: a dialog 400 wide
// on a 1920-wide screen that starts at x 1920 goes to 1920 + 760 = 2680.
void centre_on_screen(QWidget* dialog, QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    dialog->move(area.x() + (area.width() - dialog->width()) / 2,
                 area.y() + (area.height() - dialog->height()) / 2);
}

}  // namespace

// Loops until a step answers done. The unique_ptr owns the current dialog, so the return inside
// the loop leaves nothing behind.
void run(QWidget* owner, page_editor& editor) {
    const frame_branch* branch = nullptr;
    auto step = std::unique_ptr<wizard_dialog>(new frame_constructor(owner));
    for (;;) {
        centre_on_screen(step.get(), owner);
        exec_child(step.get(), owner);
        // Only the opening step matches this cast. The branch has to be fetched here, while the
        // dialog and its radio buttons still exist.
        if (auto* chooser = dynamic_cast<frame_constructor*>(step.get())) {
            branch = &chooser->branch();
        }
        // Closing by the box ends the wizard whatever the step recorded. The answer is copied into
        // next because the step is destroyed before the switch.
        const wizard_step next = step->closed_by_box() ? wizard_step::done : step->next();
        step.reset();  // each step is gone before the next one opens
        switch (next) {
            case wizard_step::done:
                return;
            case wizard_step::first_division:
                // branch is set by now: the opening dialog ran in the first pass, and no later
                // step can be reached without it.
                step.reset(new division_dialog(owner, *branch, division::first));
                break;
            case wizard_step::second_division:
                step.reset(new division_dialog(owner, *branch, division::second));
                break;
            case wizard_step::frames:
                step.reset(new frame_source_dialog(owner, *branch, editor));
                break;
        }
    }
}

}  // namespace frames_constructor
