// Puts a range of spreadsheet cells on the X clipboard as a spreadsheet offers it (an HTML table and
// tab-separated text) and keeps it there until it is ended, so a real-window test can paste cells as a user
// pasting from a spreadsheet does.
//   qw_clipboard_cells <rows> <columns>      cell texts "r<row>c<column>", counted from 1
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int rows = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    const int columns = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (rows < 1 || columns < 1) {
        std::fprintf(stderr, "Usage: qw_clipboard_cells <rows> <columns>\n");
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
