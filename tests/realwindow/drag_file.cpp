// A small window that starts a drag of one local file when the mouse is pressed and moved in it, so a
// real-window test can drop a file on the program as a user dragging from a file manager does.
//   qw_drag_file <file> <x> <y>     (the window's place on the screen)
// Prints "ready" once the window is shown and "dropped" or "refused" when the drag ends.
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel
{
public:
    explicit DragSource(const QString &path) : QLabel(QFileInfo(path).fileName()), path_(path)
    {
        setWindowTitle(QStringLiteral("Drag Source"));
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::Box);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { pressedAt_ = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::printf(action == Qt::IgnoreAction ? "refused\n" : "dropped\n");
        std::fflush(stdout);
    }

private:
    QString path_;
    QPoint pressedAt_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "Usage: qw_drag_file <file> <x> <y>\n");
        return 2;
    }
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.setGeometry(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt(), 200, 100);
    source.show();
    QTimer::singleShot(300, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
