#pragma once

// How a session of the editor ends: the Exit question, which names every page that is not
// saved; the files put away at the end; and an end that comes from outside (the desktop
// logging out, SIGTERM, and SIGHUP or SIGINT from the terminal it was started in), which asks
// through the desktop session where it may and otherwise keeps the unsaved pages in recovery
// files that the next start offers back.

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

// Watches for SIGTERM, SIGHUP and SIGINT (the last two not where the editor was started to
// ignore them, as under nohup), for the desktop session's end, and for the application quitting
// without either (the session ending the editor after an end that could not ask): that end
// keeps what nobody agreed to lose and puts the end's files away, asking nothing.
void watch(QWidget* main_window);

// The desktop session is ending: where it lets the editor ask and pages are unsaved, the Exit
// question (false on No: the session's end is to be cancelled); after Yes, or with nothing
// unsaved, the confirmed end's files are put away. That Yes holds for this end only: the user's
// next key press, click, input-method commit or drop in the editor (the end was cancelled by
// another program) takes it back. Where it may not ask, the unsaved pages go into recovery
// files.
bool ending_from_outside(bool may_ask);

// At start: offers the pages that an editor ended from outside kept in recovery files, and
// takes them back as pages on Yes (they stay unsaved); on No their files are removed.
void offer_recovered_pages();

}  // namespace session_end
