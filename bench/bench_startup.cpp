// Start-up to the first shown window, in a real X server of its own (Xvfb), against the
// smallest Qt Widgets program that shows a window, both launched and timed from outside the
// same way by the launch probe.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "bench/bench_support.h"

namespace bench {
namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// mapped_ms of one launch of program in a fresh, empty working directory; -1 when it failed.
double mapped_ms(const QProcessEnvironment& environment, const QString& program,
                 const QStringList& arguments = {}) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(
        QStringLiteral(ELVARIN_PROBE_BINARY),
        QStringList{QStringLiteral("--dir"), make_temp_dir(), QStringLiteral("--"), program} +
            arguments);
    if (!probe.waitForFinished(60000)) return -1;
    const QByteArray line = probe.readAllStandardOutput();
    const qsizetype at = line.indexOf("mapped_ms=");
    if (at < 0) return -1;
    return line.mid(at + 10).split(' ').value(0).toDouble();
}

}  // namespace

void run_start_up() {
    section("Start-up to the first shown window (Xvfb, empty working directory)");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        skipped("start-up", "no Xvfb (make deps installs it)");
        return;
    }
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(10000)) {
        display += server.readAllStandardOutput();
    }
    if (display.trimmed().isEmpty()) {
        skipped("start-up", "Xvfb did not start");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + display.trimmed());

    const QString editor_binary = QStringLiteral(ELVARIN_EDITOR_BINARY);
    const QString minimal_binary = QStringLiteral(ELVARIN_MINIMAL_BINARY);
    const QStringList with_text{QStringLiteral("--text")};
    std::vector<double> editor;
    std::vector<double> minimal;
    std::vector<double> minimal_text;
    // One untimed launch of each first, so that all start from warm file caches.
    mapped_ms(environment, editor_binary);
    mapped_ms(environment, minimal_binary);
    for (int i = 0; i < 11; ++i) {
        editor.push_back(mapped_ms(environment, editor_binary));
        minimal.push_back(mapped_ms(environment, minimal_binary));
        minimal_text.push_back(mapped_ms(environment, minimal_binary, with_text));
    }
    server.terminate();
    server.waitForFinished(5000);
    if (median(editor) < 0 || median(minimal) < 0) {
        skipped("start-up", "a program did not show its window");
        return;
    }
    report("start-up to the main window mapped (median 11)", median(editor) * 1000,
           "minimal Qt Widgets window", median(minimal) * 1000, 1.5);
    // Fonts (fontconfig) are set up before a window with text can be shown; the empty window
    // above is mapped before it ever needs them.
    report("the same, against a window with one label", median(editor) * 1000,
           "minimal window with a label", median(minimal_text) * 1000);
}

}  // namespace bench
