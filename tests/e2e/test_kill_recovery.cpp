// Unsaved pages survive SIGKILL: the real editor in a real X server is typed into through the
// XTest extension (an 8-bit page with a Latin-1 file name, a UTF-8 page and a plain one, all of
// them in each run: bursts of typing, Ctrl+PgDn and Ctrl+PgUp between them, now and then a
// Ctrl+S), killed at a random moment, and started again. What its recovery files offer back
// must be, for every page, a text the page showed, no older than what it showed a second
// before the kill. The last start takes the pages back and keeps them again at a SIGTERM, each
// once, with its own file's name bytes.
//
// A hard-linked page saved in place is killed in the middle of its save, a few times: the next
// start puts the copy from before that save back when the file holds a mix, and offers the text
// that was being saved.
//
// Seeded: the seed is printed with the variable that replays it (ELVARIN_KILL_SEED).

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <map>
#include <random>

#include "files/file_io.h"
#include "files/recovery.h"
#include "support/test_support.h"

// clang-format off
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

extern char** environ;

namespace {

enum class action { type, enter, backspace, next_page, previous_page };

struct typed_char {
    KeySym keysym;
    char32_t point;
};

const typed_char typed_chars[] = {
    {XK_a, U'a'},
    {XK_b, U'b'},
    {XK_k, U'k'},
    {XK_z, U'z'},
    {XK_space, U' '},
    {XK_slash, U'/'},
    {XK_greater, U'>'},
    {XK_period, U'.'},
    {XK_equal, U'='},
    {XK_eacute, 0xe9},
    {XK_udiaeresis, 0xfc},
    {XK_EuroSign, 0x20ac},
    {XK_Greek_alpha, 0x3b1},
};

// What a page showed after each key sent to it, with the time the key was sent.
struct shown_state {
    qint64 at;
    QByteArray text;
};

struct page_model {
    QByteArray path;  // the file's name bytes
    bool utf8 = false;
    QByteArray on_disk;
    QByteArray text;
    bool caret_at_end = false;  // the caret starts at the top of an opened page
    std::vector<shown_state> shown;
};

QByteArray utf8_of(char32_t point) {
    return QString::fromUcs4(&point, 1).toUtf8();
}

// How a typed character enters the page.
QByteArray bytes_of(char32_t point, bool utf8) {
    if (utf8) return utf8_of(point);
    if (point <= 0xff) return QByteArray(1, char(point));
    return "&#" + QByteArray::number(uint(point)) + ';';
}

void delete_back(QByteArray& text, bool utf8) {
    if (text.endsWith("\r\n")) {
        text.chop(2);
        return;
    }
    if (text.isEmpty()) return;
    qsizetype start = text.size() - 1;
    if (utf8) {
        // Back over continuation bytes to the lead byte of a whole character.
        while (start > 0 && text.size() - start < 4 && (uchar(text[start]) & 0xc0) == 0x80) --start;
        if ((uchar(text[start]) & 0xc0) != 0xc0) start = text.size() - 1;
    }
    text.truncate(start);
}

}  // namespace

class test_kill_recovery : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void killed_editor_offers_what_it_showed();
    void killed_save_in_place_is_put_back();

  private:
    void start_editor(const std::vector<QByteArray>& files);
    void kill_editor();
    QString xdotool(const QStringList& arguments);
    QString wait_window(const QString& title, int tries = 100);
    void main_window_ready();
    void press(KeySym keysym, KeySym modifier = NoSymbol);
    // The page's own file holds its text (a Ctrl+S has been dealt with).
    bool saved(const page_model& page);
    // The pages the recovery files hold now, by their own file's name bytes.
    std::map<QByteArray, recovery::recovered_page> kept_pages(QStringList* damaged);

    Display* display_ = nullptr;
    QElapsedTimer clock_;
    QString work_;
    pid_t editor_ = -1;
};

void test_kill_recovery::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    display_ = XOpenDisplay(nullptr);
    QVERIFY2(display_, "no X server");
    int event_base, error_base, major, minor;
    QVERIFY(XTestQueryExtension(display_, &event_base, &error_base, &major, &minor));
    // Every character gets a key of its own before the editor starts, so that no key map
    // changes while it runs.
    int min_code = 0;
    int max_code = 0;
    XDisplayKeycodes(display_, &min_code, &max_code);
    int per_code = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, KeyCode(min_code), max_code - min_code + 1, &per_code);
    int spare = max_code;
    // Keys that act as modifiers stay what they are, even with no symbol of their own.
    XModifierKeymap* modifiers = XGetModifierMapping(display_);
    const auto is_modifier = [modifiers](int code) {
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
            if (modifiers->modifiermap[i] == code) return true;
        }
        return false;
    };
    for (const typed_char& c : typed_chars) {
        const KeyCode code = XKeysymToKeycode(display_, c.keysym);
        if (code && XkbKeycodeToKeysym(display_, code, 0, 0) == c.keysym) continue;
        while (spare > min_code) {
            bool empty = true;
            for (int i = 0; i < per_code; ++i)
                empty = empty && map[(spare - min_code) * per_code + i] == NoSymbol;
            if (empty && !is_modifier(spare)) break;
            --spare;
        }
        KeySym sym = c.keysym;
        XChangeKeyboardMapping(display_, spare, 1, &sym, 1);
        --spare;
    }
    XFree(map);
    XFreeModifiermap(modifiers);
    XSync(display_, False);
    clock_.start();
    work_ = test_support::make_temp_dir();
}

void test_kill_recovery::cleanupTestCase() {
    if (editor_ > 0) kill_editor();
    if (display_) XCloseDisplay(display_);
}

void test_kill_recovery::start_editor(const std::vector<QByteArray>& files) {
    std::vector<QByteArray> environment;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray line(*entry);
        if (!line.startsWith("XDG_") && !line.startsWith("QT_QPA_PLATFORM=") &&
            !line.startsWith("ELVARIN_CHECK_EDITOR="))
            environment.push_back(line);
    }
    const QByteArray work = QFile::encodeName(work_);
    for (const char* folder : {"STATE_HOME", "CONFIG_HOME", "DATA_HOME", "RUNTIME_DIR"})
        environment.push_back("XDG_" + QByteArray(folder) + '=' + work + '/' + folder);
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("ELVARIN_CHECK_EDITOR=1");
    QDir().mkpath(work_ + QStringLiteral("/RUNTIME_DIR"));
    QFile::setPermissions(work_ + QStringLiteral("/RUNTIME_DIR"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<char*> envp;
    for (QByteArray& line : environment) envp.push_back(line.data());
    envp.push_back(nullptr);
    QByteArray binary(ELVARIN_EDITOR_BINARY);
    std::vector<QByteArray> arguments{binary};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray log = work + "/editor.log";
    editor_ = ::fork();
    if (editor_ == 0) {
        const int fd = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::chdir(work.constData());
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    QVERIFY(editor_ > 0);
}

void test_kill_recovery::kill_editor() {
    ::kill(editor_, SIGKILL);
    int status = 0;
    ::waitpid(editor_, &status, 0);
    editor_ = -1;
}

QString test_kill_recovery::xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString test_kill_recovery::wait_window(const QString& title, int tries) {
    for (int i = 0; i < tries; ++i) {
        const QString ids =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')});
        if (!ids.isEmpty()) {
            const QString id = ids.section(QLatin1Char('\n'), 0, 0);
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
            return id;
        }
        QTest::qWait(100);
    }
    return {};
}

void test_kill_recovery::main_window_ready() {
    const QString main = wait_window(QStringLiteral("Elvarin HTML Editor"));
    QVERIFY2(!main.isEmpty(), "the main window never appeared");
    QProcess splash;
    splash.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"), QStringLiteral("source \"$0\"; main=$1; click_splash_away"),
                  QStringLiteral(ELVARIN_E2E_DIR "/x_session.sh"), main});
    QVERIFY(splash.waitForFinished(20000));
    // The X focus went to the main window when it appeared, under the splash, and Qt made the
    // splash the active window. Focus set again on the window that has it changes nothing, and
    // the splash's end leaves Qt with no active window: keys still reach the editor, but the
    // window's shortcuts (Ctrl+PgDn, Ctrl+S) do not. So the focus leaves the window first: then
    // it comes back with a FocusIn, as when the user clicks into the window.
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), main});
}

void test_kill_recovery::press(KeySym keysym, KeySym modifier) {
    const KeyCode shift = modifier == NoSymbol ? 0 : XKeysymToKeycode(display_, modifier);
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (shift) XTestFakeKeyEvent(display_, shift, True, 0);
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    if (shift) XTestFakeKeyEvent(display_, shift, False, 0);
    // The server delivers the keys in order, and the editor handles a shortcut (a page switch)
    // before the keys after it: nothing to wait for.
    XFlush(display_);
}

bool test_kill_recovery::saved(const page_model& page) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        if (file_io::read_whole(file_io::decode_name(page.path)) == page.text) return true;
        QTest::qWait(20);
    }
    return false;
}

std::map<QByteArray, recovery::recovered_page> test_kill_recovery::kept_pages(
    QStringList* damaged) {
    std::map<QByteArray, recovery::recovered_page> pages;
    for (const char* folder : {"/STATE_HOME/elvarin", "/RUNTIME_DIR/elvarin"}) {
        const QDir directory(work_ + QLatin1String(folder));
        for (const QString& name : directory.entryList({QStringLiteral("*.page")}, QDir::Files)) {
            const std::optional<QByteArray> bytes = file_io::read_whole(directory.filePath(name));
            const std::optional<recovery::recovered_page> page =
                recovery::decode(bytes.value_or(""));
            if (!page || !page->damage.isEmpty()) {
                damaged->append(name);
                continue;
            }
            // Each page once.
            if (!pages.emplace(file_io::encode_name(page->file), *page).second)
                damaged->append(name + QStringLiteral(" (a second file of its page)"));
        }
    }
    return pages;
}

void test_kill_recovery::killed_editor_offers_what_it_showed() {
    const quint32 seed = test_support::random_seed("ELVARIN_KILL_SEED");
    std::mt19937 random(seed);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QByteArray pages_dir = QFile::encodeName(work_) + "/pages";
    QVERIFY(QDir().mkpath(QFile::decodeName(pages_dir)));
    std::vector<page_model> pages(3);
    pages[0].path = pages_dir + "/caf\xe9.htm";
    pages[0].on_disk = "<P>d\xe9j\xe0 vu</P>\r\n";
    pages[1].path = pages_dir + "/utf8.htm";
    pages[1].on_disk = "<P>d\xc3\xa9j\xc3\xa0 vu</P>\r\n";
    pages[1].utf8 = true;
    pages[2].path = pages_dir + "/plain.htm";
    pages[2].on_disk = "<P>plain</P>\r\n";
    std::vector<QByteArray> files;
    for (page_model& page : pages) {
        QVERIFY(file_io::write_from_scratch(file_io::decode_name(page.path), page.on_disk));
        files.push_back(page.path);
    }

    const int rounds = 4;  // three kills, then the pages are taken back
    qint64 most_lost_ms = 0;
    int most_lost_keys = 0;
    bool offered = false;  // the last round left recovery files
    std::map<QByteArray, recovery::recovered_page> kept;
    for (int round = 1; round <= rounds; ++round) {
        const bool last = round == rounds;
        std::vector<QByteArray> named = files;
        std::rotate(named.begin(), named.begin() + (round - 1) % int(files.size()), named.end());
        start_editor(last ? std::vector<QByteArray>{} : named);
        if (offered) {
            QVERIFY2(!wait_window(QStringLiteral("Recover Pages")).isEmpty(),
                     "the killed editor's pages were not offered");
            press(last ? XK_Return : XK_n);  // Return: Yes, the default
        }
        main_window_ready();
        if (last) break;
        // Declined pages lose their files.
        QStringList damaged;
        QTRY_VERIFY(kept_pages(&damaged).empty() && damaged.isEmpty());

        // The editor's pages, in the order named; the first is the one shown. Bursts of typing
        // go to one page after another, each from its end.
        std::vector<page_model*> shown_pages;
        for (const QByteArray& path : named) {
            for (page_model& page : pages) {
                if (page.path == path) shown_pages.push_back(&page);
            }
        }
        for (page_model& page : pages) {
            page.text = page.on_disk;
            page.caret_at_end = false;
            page.shown = {{clock_.elapsed(), page.text}};
        }
        size_t current = 0;
        QString steps;  // what was pressed, for the message of a failure
        const int keys = between(40, 120);
        const int kill_after = between(10, keys);
        const qint64 typing_started = clock_.elapsed();
        int burst_left = 0;
        for (int key = 0; key < kill_after ||
                          clock_.elapsed() - typing_started < (round == rounds - 1 ? 1500 : 0);
             ++key) {
            if (burst_left-- <= 0) {
                burst_left = between(3, 15);
                if (key > 0) {
                    // Ctrl+PgDn and Ctrl+PgUp stop at the last and the first page.
                    const bool forward =
                        current == 0 || (current + 1 < shown_pages.size() && between(0, 2) != 0);
                    press(forward ? XK_Next : XK_Prior, XK_Control_L);
                    current = forward ? current + 1 : current - 1;
                    steps += forward ? QStringLiteral(" PgDn") : QStringLiteral(" PgUp");
                }
                if (!shown_pages[current]->caret_at_end) {
                    press(XK_End, XK_Control_L);
                    shown_pages[current]->caret_at_end = true;
                }
            }
            page_model& page = *shown_pages[current];
            const int roll = between(0, 99);
            if (roll < 8) {
                press(XK_BackSpace);
                delete_back(page.text, page.utf8);
            } else if (roll < 15) {
                press(XK_Return);
                page.text += "\r\n";
            } else if (roll < 17) {
                press(XK_s, XK_Control_L);
                QVERIFY2(saved(page), qPrintable(QStringLiteral("round %1: Ctrl+S did not save "
                                                                "%2; keys (page:roll):%3")
                                                     .arg(round)
                                                     .arg(QString::fromLatin1(page.path), steps)));
                page.on_disk = page.text;
            } else {
                const typed_char& c = typed_chars[between(0, int(std::size(typed_chars)) - 1)];
                press(c.keysym);
                page.text += bytes_of(c.point, page.utf8);
            }
            page.shown.push_back({clock_.elapsed(), page.text});
            steps += QStringLiteral(" %1:%2").arg(current + 1).arg(roll < 17 ? roll : 99);
            // Bursts of typing and pauses of up to a second and a half.
            QTest::qWait(between(0, 9) == 0 ? between(200, 1500) : between(15, 60));
        }
        if (round == rounds - 1) {
            // The last start takes pages back, so this kill must leave some: where the typing
            // left every page as its file holds it (a Ctrl+S last, or Backspace over what was
            // typed), one more key makes the page shown unsaved; and the kill comes once the
            // journal has kept a page.
            if (std::all_of(pages.begin(), pages.end(),
                            [](const page_model& page) { return page.text == page.on_disk; })) {
                page_model& page = *shown_pages[current];
                press(XK_k);
                page.text += 'k';
                page.shown.push_back({clock_.elapsed(), page.text});
                steps += QStringLiteral(" %1:99").arg(current + 1);
            }
            QStringList unread;
            QTRY_VERIFY_WITH_TIMEOUT(!kept_pages(&unread).empty(), 60000);
        }
        QTest::qWait(between(0, 1500));
        const qint64 killed_at = clock_.elapsed();
        kill_editor();

        kept = kept_pages(&damaged);
        QVERIFY2(damaged.isEmpty(), qPrintable(damaged.join(QLatin1Char(' '))));
        offered = !kept.empty();
        qInfo("round %d: %d keys, %lld page changes, %lld saves, %d pages offered", round,
              int(steps.count(QLatin1Char(':'))), steps.count(QStringLiteral("Pg")),
              steps.count(QRegularExpression(QStringLiteral(":1[56]\\b"))), int(kept.size()));
        for (const page_model& page : pages) {
            const auto found = kept.find(page.path);
            const QByteArray offer = found == kept.end() ? page.on_disk : found->second.text;
            // The newest state shown a second before the kill, or anything newer.
            size_t oldest = 0;
            while (oldest + 1 < page.shown.size() && page.shown[oldest + 1].at <= killed_at - 1000)
                ++oldest;
            std::optional<size_t> match;
            for (size_t k = oldest; k < page.shown.size(); ++k) {
                if (page.shown[k].text == offer) match = k;
            }
            const auto shown = [](const QByteArray& text) {
                return QString::fromLatin1(text.toPercentEncoding(" <>/"));
            };
            if (!match) {
                qInfo("editor log: %s", file_io::read_whole(work_ + QStringLiteral("/editor.log"))
                                            .value_or("")
                                            .constData());
                for (const page_model& other : pages) {
                    const auto kept_other = kept.find(other.path);
                    qInfo("%s: offered %s, last %s", other.path.constData(),
                          qPrintable(shown(kept_other == kept.end() ? QByteArray("(none)")
                                                                    : kept_other->second.text)),
                          qPrintable(shown(other.shown.back().text)));
                }
            }
            QVERIFY2(match, qPrintable(QStringLiteral("round %1, page %2: offered %3; shown a "
                                                      "second before the kill: %4; last: %5; "
                                                      "keys (page:roll):%6")
                                           .arg(round)
                                           .arg(QString::fromLatin1(page.path), shown(offer),
                                                shown(page.shown[oldest].text),
                                                shown(page.shown.back().text), steps)));
            if (*match + 1 < page.shown.size()) {
                most_lost_keys = std::max(most_lost_keys, int(page.shown.size() - 1 - *match));
                most_lost_ms = std::max(most_lost_ms, killed_at - page.shown[*match + 1].at);
            }
        }
    }
    qInfo("most typing lost at a kill: %d keys, typed over the last %lld ms before it",
          most_lost_keys, most_lost_ms);

    // Taken back, the pages are this editor's: SIGTERM keeps them again, each once, with their
    // own files' name bytes.
    QVERIFY2(offered, "the last kill left nothing to take back");
    // The answer took them back before the main window came up (main_window_ready), whose
    // start watches the signals: SIGTERM finds them this editor's.
    ::kill(editor_, SIGTERM);
    int status = -1;
    QCOMPARE(::waitpid(editor_, &status, 0), editor_);
    editor_ = -1;
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QStringList damaged;
    const std::map<QByteArray, recovery::recovered_page> again = kept_pages(&damaged);
    QVERIFY(damaged.isEmpty());
    QCOMPARE(again.size(), kept.size());
    for (const auto& [path, page] : kept) {
        QVERIFY2(again.count(path), path.constData());
        QCOMPARE(again.at(path).text, page.text);
    }
    // A name that is not UTF-8 cannot be removed through QTemporaryDir's names.
    ::unlink(pages[0].path.constData());
}

// A hard-linked page is saved in place, behind a backup; the editor is killed as soon as that
// backup is whole, while the file is being written over. The page's recovery file holds the
// text being saved, and the next start asks whether to put back the copy from before that save
// (Enter: Yes) when the file holds a mix: after it, the file is one whole version.
void test_kill_recovery::killed_save_in_place_is_put_back() {
    QByteArray old_text;
    for (int line = 0; old_text.size() < (24 << 20); ++line)
        old_text += "<P>line " + QByteArray::number(line) + " as it was</P>\r\n";
    const QByteArray new_text = 'x' + old_text;
    std::map<QString, int> outcomes;
    const quint32 seed = test_support::random_seed("ELVARIN_KILL_SEED");
    std::mt19937 random(seed);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 1; round <= 6; ++round) {
        work_ = test_support::make_temp_dir();
        const QString path = work_ + QStringLiteral("/page.htm");
        QVERIFY(file_io::write_from_scratch(path, old_text));
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(work_ + QStringLiteral("/link.htm")).constData()),
                 0);
        start_editor({QFile::encodeName(path)});
        main_window_ready();
        press(XK_x);
        QTest::qWait(100);
        // Ctrl+S, and the looks begin at once.
        const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
        const KeyCode s_key = XKeysymToKeycode(display_, XK_s);
        XTestFakeKeyEvent(display_, control, True, 0);
        XTestFakeKeyEvent(display_, s_key, True, 0);
        XTestFakeKeyEvent(display_, s_key, False, 0);
        XTestFakeKeyEvent(display_, control, False, 0);
        XFlush(display_);
        // Killed once the save's backup is whole: from then on it writes the file itself.
        const QDir backups(work_ + QStringLiteral("/STATE_HOME/elvarin/backups"));
        QElapsedTimer waited;
        waited.start();
        bool backup_seen = false;
        const QByteArray backups_path = QFile::encodeName(backups.path());
        for (int look = 0; !backup_seen && waited.elapsed() < 20000; ++look) {
            if (DIR* listing = ::opendir(backups_path.constData())) {
                while (const dirent* entry = ::readdir(listing)) {
                    const QByteArray name(entry->d_name);
                    if (!name.startsWith('.') && !name.endsWith(".part")) backup_seen = true;
                }
                ::closedir(listing);
            }
            // The save may have been quicker than these looks.
            if (!backup_seen && look % 1000 == 999 && QFileInfo(path).size() == new_text.size() &&
                file_io::read_whole(path) == new_text)
                break;
        }
        // A moment later, somewhere in the writing.
        const qint64 delay_ns = qint64(between(0, 4'000)) * 1000;
        const qint64 seen_at = waited.nsecsElapsed();
        while (backup_seen && waited.nsecsElapsed() - seen_at < delay_ns) {
        }
        kill_editor();
        const QByteArray left = file_io::read_whole(path).value_or("<unread>");
        const QString state = left == old_text   ? QStringLiteral("old")
                              : left == new_text ? QStringLiteral("new")
                                                 : QStringLiteral("mixed");
        const bool backup_left = !backups.entryList(QDir::Files).isEmpty();
        ++outcomes[state + (backup_left ? QStringLiteral(", backup left") : QString())];
        QStringList damaged;
        const std::map<QByteArray, recovery::recovered_page> kept = kept_pages(&damaged);
        QVERIFY2(damaged.isEmpty(), qPrintable(damaged.join(QLatin1Char(' '))));
        if (backup_left) {
            // The save had not finished: the page's recovery file holds what it was saving.
            const auto page = kept.find(QFile::encodeName(path));
            QVERIFY2(
                page != kept.end(),
                qPrintable(QStringLiteral("round %1: %2, nothing kept").arg(round).arg(state)));
            QVERIFY(page->second.text == new_text);
        }

        start_editor({});
        if (backup_left) {
            // Asked (a mix) or told (a whole version): Enter answers Yes or OK.
            QVERIFY2(
                !wait_window(QStringLiteral("Elvarin")).isEmpty(),
                qPrintable(
                    QStringLiteral("round %1: the interrupted save was not told of").arg(round)));
            press(XK_Return);
        }
        if (!kept.empty()) {
            QVERIFY2(!wait_window(QStringLiteral("Recover Pages")).isEmpty(),
                     "the page being saved was not offered");
            press(XK_Return);
        }
        main_window_ready();
        const QByteArray after = file_io::read_whole(path).value_or("<unread>");
        QVERIFY2(after == (state == QLatin1String("new") ? new_text : old_text),
                 qPrintable(QStringLiteral("round %1: the file was %2 and is %3 bytes after the "
                                           "next start")
                                .arg(round)
                                .arg(state)
                                .arg(after.size())));
        kill_editor();
    }
    for (const auto& [state, count] : outcomes)
        qInfo("killed save in place: %d x file %s", count, qPrintable(state));
}

QTEST_GUILESS_MAIN(test_kill_recovery)
#include "test_kill_recovery.moc"
