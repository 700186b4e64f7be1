// Puts a file on the X clipboard under one MIME type ("image/png" unless another is named), or several
// files each under its own type (as a word processor offers one selection as HTML and as text), and keeps
// them there until it is ended, so a real-window test can paste an image, or forms that another program
// offers, as a user pasting from another program does; or prints the MIME types the clipboard offers now,
// one a line with the size of its data, as another program sees them; or saves the data of one of them.
//   qw_clipboard_image <file> [<MIME type>] [<file> <MIME type>]...
//   qw_clipboard_image --formats
//   qw_clipboard_image --save <MIME type> <file>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--formats")) {
        if (const QMimeData *offered = QGuiApplication::clipboard()->mimeData()) {
            for (const QString &format : offered->formats())
                std::printf("%s %lld\n", format.toUtf8().constData(), static_cast<long long>(offered->data(format).size()));
        }
        return 0;
    }
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--save")) {
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        QFile file(QString::fromLocal8Bit(argv[3]));
        if (!offered || !file.open(QIODevice::WriteOnly)
            || file.write(offered->data(QString::fromLocal8Bit(argv[2]))) < 0) {
            std::fprintf(stderr, "The clipboard's %s could not be saved to %s.\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc < 2 || (argc > 3 && argc % 2 == 0)) {
        std::fprintf(stderr, "Usage: qw_clipboard_image <file> [<MIME type>] [<file> <MIME type>]... | --formats"
                             " | --save <MIME type> <file>\n");
        return 2;
    }
    auto *data = new QMimeData;
    for (int at = 1; at < argc; at += 2) {
        QFile file(QString::fromLocal8Bit(argv[at]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "The file %s could not be read.\n", argv[at]);
            return 1;
        }
        data->setData(at + 1 < argc ? QString::fromLocal8Bit(argv[at + 1]) : QStringLiteral("image/png"), file.readAll());
    }
    QGuiApplication::clipboard()->setMimeData(data);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
