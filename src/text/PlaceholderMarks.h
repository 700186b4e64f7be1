#pragma once

#include <QObject>
#include <QPointer>
#include <QTextObjectInterface>
#include <QUuid>

#include <functional>
#include <optional>

class QTextDocument;

namespace qw {

class ParagraphTextController;

// What the text shows at its placeholders: a thin green pin for an item (none for a file reference, whose
// placeholder instead takes the room of the reference's view in the line), a blue dot for an anchor and a
// blue arrow for a link. While printing the marks keep their room but are not drawn. Placeholders are
// inline objects of markObjectType; the marks are drawn by this handler of the text's layout.
class PlaceholderMarks : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int markObjectType = QTextFormat::UserObject + 1;
    static constexpr double itemMarkWidth = 5.0;
    static constexpr double anchorMarkWidth = 8.0;
    static constexpr double anchorDotDiameter = 6.0;
    static constexpr double linkMarkSize = 13.0;

    // Registers itself with the controller's document layout.
    explicit PlaceholderMarks(ParagraphTextController &text);
    // The room in the line of the placeholder of the item with the id, for items that stand inside the
    // line (file references); none for the others.
    using InlineRoom = std::function<std::optional<QSizeF>(const QUuid &itemId)>;
    // For printed text without a controller: the marks keep their room and are not drawn; the
    // placeholders of items that stand inside the line take the room `inlineRoom` answers.
    explicit PlaceholderMarks(QTextDocument &printedDocument, InlineRoom inlineRoom = {});

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // Makes every placeholder of the document an inline object of markObjectType (after loading text).
    static void markPlaceholders(QTextDocument &document);

private:
    std::optional<QSizeF> inlineRoomOf(const QUuid &itemId) const;

    QPointer<ParagraphTextController> text_;
    InlineRoom inlineRoom_;
};

} // namespace qw
