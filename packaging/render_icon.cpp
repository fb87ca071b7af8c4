// Renders the application icon (an SVG file) to square PNG files of the sizes given, for the
// desktop's icon theme: render_icon ICON.svg OUTPUT_DIR SIZE... writes OUTPUT_DIR/SIZExSIZE.png.

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);  // for the image plugins; no display needed
    if (argc < 4) {
        std::fputs("usage: render_icon ICON.svg OUTPUT_DIR SIZE...\n", stderr);
        return 2;
    }
    const QString icon = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        QImageReader reader(icon);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        const QString target = QStringLiteral("%1/%2x%2.png").arg(output).arg(size);
        if (image.isNull() || size <= 0 || !image.save(target, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot render %s at %d pixels: %s\n", argv[1], size,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
