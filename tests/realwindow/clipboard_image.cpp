// Puts a file on the X clipboard under one MIME type ("image/png" unless another is named) and keeps it
// there until it is ended, so a real-window test can paste an image, or another form that only one program
// offers (RTF alone, as a word processor may), as a user pasting from another program does; or prints the
// MIME types the clipboard offers now, one a line with the size of its data, as another program sees them.
//   qw_clipboard_image <file> [<MIME type>]
//   qw_clipboard_image --formats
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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Usage: qw_clipboard_image <file> [<MIME type>] | --formats\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "The file %s could not be read.\n", argv[1]);
        return 1;
    }
    auto *data = new QMimeData;
    data->setData(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("image/png"), file.readAll());
    QGuiApplication::clipboard()->setMimeData(data);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
