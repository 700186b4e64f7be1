// Puts a file on the X clipboard under one MIME type ("image/png" unless another is named) and keeps it
// there until it is ended, so a real-window test can paste an image, or another form that only one program
// offers (RTF alone, as a word processor may), as a user pasting from another program does.
//   qw_clipboard_image <file> [<MIME type>]
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Usage: qw_clipboard_image <file> [<MIME type>]\n");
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
