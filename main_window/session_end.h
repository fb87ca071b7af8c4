#pragma once

// How a session of the editor ends: the Exit question, which names every page that is not
// saved; the files put away at the end; and an end that comes from outside (the desktop
// logging out, SIGTERM), which asks through the desktop session where it may and otherwise
// keeps the unsaved pages in recovery files that the next start offers back.

#include <QStringList>

class QWidget;

namespace session_end {

// The page-button captions of the pages that are not saved, in page order.
QStringList unsaved_pages();

// The Exit question ("Exit Elvarin", Yes and No, exclamation icon). With pages not saved its
// text names them after a blank line, and No is the default button. True on Yes.
bool confirm_exit();

// The confirmed end: every page's preview copy is deleted, the browser list is written when
// it changed, and the recovery files of this session go (the user has declined them).
void put_away();

// Watches for SIGTERM and for the desktop session's end, for the editor's main window.
void watch(QWidget* main_window);

// The desktop session is ending: where it lets the editor ask and pages are unsaved, the Exit
// question (false on No: the session's end is to be cancelled); after Yes, or with nothing
// unsaved, the confirmed end's files are put away. Where it may not ask, the unsaved pages go
// into recovery files.
bool ending_from_outside(bool may_ask);

// At start: offers the pages that an editor ended from outside kept in recovery files, and
// takes them back as pages on Yes (they stay unsaved); on No their files are removed.
void offer_recovered_pages();

}  // namespace session_end
