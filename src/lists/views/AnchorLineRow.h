#pragma once

#include "lists/views/AnchorLineContent.h"
#include "print/PrintedRows.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace qw {

class OutlineLeader;
class OutlineLink;

// An anchor line laid out at one width: its texts as painted text, and where its parts that react to the
// pointer stand, in the line's coordinates.
struct AnchorLinePicture
{
    PrintedRow row;
    int width = -1;
    // What the row asks for, at any width.
    QSize sizeHint;
    QSize minimumSizeHint;
    // The location numbers drawn (a click manages the selection), the name field and the page number.
    QList<QRect> locationParts;
    QRect nameField;
    QRect pageLink;
};

// The parts of an anchor line as widgets, in a row: the location numbers, " - ", the name in a borderless
// field, ": ", the excerpt, the dotted leader and the page-number link. A line that is being edited holds
// one; a page keeps one hidden to measure the lines it paints, so a painted line stands exactly where
// this row would put its parts.
class AnchorLineRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gapBelow = 8;
    static constexpr int spacing = 3;
    static constexpr int pageNumberColumn = 30;
    static inline const QString locationHelp = QStringLiteral("\"Command-Tap\" selects the anchor");
    static inline const QString namePlaceholder = QStringLiteral("Anchor Name");

    struct Actions
    {
        std::function<void(Qt::KeyboardModifiers)> clickLocation;
        std::function<void(const QString &)> rename;
        std::function<void()> endRenaming;
        std::function<void()> showAnchor;
    };

    // `printing` makes the name read-only.
    AnchorLineRow(bool printing, Actions actions, QWidget *parent = nullptr);

    void apply(const AnchorLineContent &content);
    // Lays the row out at `width` (this changes its size) and reads where its parts stand.
    AnchorLinePicture pictureAt(int width);

    QLineEdit *nameField() const { return name_; }
    OutlineLink *pageNumber() const { return pageNumber_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Actions actions_;
    QLabel *section_;
    QLabel *chapter_;
    QLabel *number_;
    QLabel *separator_;
    QLineEdit *name_;
    QLabel *colon_;
    QLabel *excerpt_;
    OutlineLeader *leader_;
    OutlineLink *pageNumber_;
};

} // namespace qw
