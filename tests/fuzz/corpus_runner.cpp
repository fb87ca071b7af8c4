// Runs a fuzz target once over every file of the seed corpus folders given on the command
// line: the fuzzers' regression test in the ordinary build.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    // Read every seed before the target shuts itself into its sandbox.
    QList<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        QDirIterator files(QString::fromLocal8Bit(argv[i]), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) return 2;
            seeds << file.readAll();
        }
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seeds found\n");
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const QByteArray& seed : seeds) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.constData()),
                               size_t(seed.size()));
    }
    std::printf("%lld seeds ran\n", static_cast<long long>(seeds.size()));
    return 0;
}
