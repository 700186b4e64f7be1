#pragma once

#include <QObject>
#include <QPainter>
#include <QTextObjectInterface>

namespace qw {

// An inline object whose size a test sets: as the room of a hosted view, it can change with the width of
// the text around it while the text itself stays as it is.
class ResizableInlineObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 7;

    QSizeF size{40, 12};

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override { return size; }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &) override
    {
        painter->fillRect(rect, Qt::black);
    }
};

} // namespace qw
