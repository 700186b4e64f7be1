// Puts a range of spreadsheet cells on the X clipboard as a spreadsheet offers it (an HTML table and
// tab-separated text) and keeps it there until it is ended, so a real-window test can paste cells as a user
// pasting from a spreadsheet does; or prints the clipboard's plain text, as another program pasting it
// would read it (tabs and line feeds shown as \t and \n).
//   qw_clipboard_cells <rows> <columns>      cell texts "r<row>c<column>", counted from 1
//   qw_clipboard_cells --print
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--print")) {
        QString text = QGuiApplication::clipboard()->text();
        text.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
        std::printf("%s\n", text.toUtf8().constData());
        return 0;
    }
    const int rows = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const int columns = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (rows < 1 || columns < 1) {
        std::fprintf(stderr, "Usage: qw_clipboard_cells <rows> <columns> | --print\n");
        return 2;
    }
    QStringList lines;
    QString html = QStringLiteral("<html><body><table>");
    for (int row = 1; row <= rows; ++row) {
        QStringList texts;
        html += QStringLiteral("<tr>");
        for (int column = 1; column <= columns; ++column) {
            texts.append(QStringLiteral("r%1c%2").arg(row).arg(column));
            html += QStringLiteral("<td>%1</td>").arg(texts.constLast());
        }
        html += QStringLiteral("</tr>");
        lines.append(texts.join(u'\t'));
    }
    html += QStringLiteral("</table></body></html>");
    auto *data = new QMimeData;
    data->setHtml(html);
    data->setText(lines.join(u'\n') + u'\n');
    QGuiApplication::clipboard()->setMimeData(data);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
