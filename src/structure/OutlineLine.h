#pragma once

#include "structure/OutlineLineHelpers.h"
#include "structure/OutlineLeader.h"
#include "structure/OutlineLink.h"
#include "structure/OutlineNumberText.h"
#include "structure/OutlinePrintRows.h"
#include "structure/OutlineTitleField.h"
#include "structure/SectionPageLineActions.h"
#include "structure/StructureDropTarget.h"
#include "structure/TitleDragSource.h"
#include "window/DisclosureRow.h"
#include "window/LazyLineStack.h"
#include "window/LineMarks.h"
#include "window/OutlineTapRule.h"
#include "window/PaintedLineHandoff.h"
#include "window/RefreshingView.h"

#include <QMimeData>
#include <QPointer>
#include <QSpacerItem>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace qw {

// The common body of the lines of the section and chapter outlines: a disclosure row whose header holds
// the arrow and what the line adds (number text, title field, leader, page-number link), the lines of the
// level below (made the first time the line is open and has any, then kept by object), and an overlay
// that shows the selection frame and where a drag would land. A line redraws when its object or its
// view state announces a change; subclasses say what they show in refreshLine() and what a tap on the
// arrow does in tapRule().
//
// A line made to paint its header (the long table of contents) holds no widgets for it: it lays its
// header out and paints it as its printed row, with the arrow, the link and the cursors working on the
// painted parts, and makes the real row only when it is needed: a press on the title (the press goes on
// to the field), the keyboard focus, a drop, or a call that asks for the row or one of its parts. Its
// lines below then stand under the header in the line itself, not in the row's body.
class OutlineLine : public RefreshingView, public PaintedTitleLine
{
    Q_OBJECT

public:
    enum class Header { widgets, paintedUntilNeeded };

    // The row and its parts, made when first asked for on a line that paints its header (which changes
    // nothing the line shows: so these are const).
    DisclosureRow *row() const;
    OutlineTitleField *titleField() const;
    OutlineLink *numberLink() const;
    OutlineNumberText *numberText() const;
    // Whether the header stands as widgets (else the line paints it).
    bool hasHeaderWidgets() const { return row_ != nullptr; }
    DropPosition dropPosition() const { return dropPosition_; }
    bool isSelected() const;
    // The height a drop compares the pointer with: the header row's.
    double titleHeight() const;
    // The header laid out as painted, at the line's width.
    const PrintedRow &headerPicture() const { return header_.row; }
    // The line of the level below that shows the object with this identifier, if made (lines below are
    // made as they come into view).
    QWidget *childLine(const DisplayableID &id) const { return children_ ? children_->line(id) : nullptr; }
    qsizetype childLineCount() const { return children_ ? children_->lineCount() : 0; }

    // What a tap on the arrow with these modifiers does (the arrow itself calls this).
    void tap(Qt::KeyboardModifiers modifiers);

    QRect paintedTitleRect() const override;
    OutlineTitleField *makeTitleField() override { return titleField(); }

protected:
    OutlineLine(SharedOutlineContext context, Binding<bool> open, QWidget *parent, Header header = Header::widgets);

    const OutlineContext &context() const { return *context_; }
    const SharedOutlineContext &sharedContext() const { return context_; }

    // Header pieces, in the order added.
    void addNumberText();
    void addTitleField(Binding<QString> title, const ManagedObject *titled, const FocusedValues &published);
    void addLeaderAndNumberLink(std::function<void()> showObject);
    // The title of `object` as an editable field, then the leader and the page-number link that shows it.
    template<typename T>
    void addTitleAndPageLink(T *object)
    {
        addTitleField(titleBinding(object), object, focusedValuesOf(object));
        addLeaderAndNumberLink([this, object] { context().showObject(object->id()); });
    }
    // Lets `object` be dragged by the title row, its title field included, and takes drops of its level
    // on `dropArea` (null: the title row), placed by the title row's height at the time of the drop.
    template<typename T>
    void attachStructureDragAndDrop(T *object, QWidget *dropArea)
    {
        dragMimeData_ = [object] { return StructurePasteboard::mimeData(*object); };
        whenRowMade([this, object, dropArea] {
            StructureDragSource::attach(row_->headerWidget(), object);
            if (titleField_)
                TitleDragSource::attach(titleField_, object);
            rowDropTarget_ = StructureDropTarget::attach<T>(dropArea ? dropArea : row_->headerWidget(), [this, object] {
                return StructureDropDelegate<T>(object, titleHeight(), dropPositionBinding());
            });
        });
        if (!row_)
            setAcceptDrops(true);
    }
    // The title row of a line with a page number: addTitleAndPageLink, the arrow's help and, on screen,
    // drag and drop (dropped on `dropArea`, null: the title row); the line redraws when `object` changes.
    template<typename T>
    void setUpTitleRow(T *object, const QString &arrowHelp, QWidget *dropArea = nullptr)
    {
        addTitleAndPageLink(object);
        setArrowHelp(arrowHelp);
        if (!context_->isPrinting())
            attachStructureDragAndDrop(object, dropArea);
        observe(object);
    }
    void setArrowHelp(const QString &help);
    // Runs `setUp` on the title row once it is made: now, if it is.
    void whenRowMade(std::function<void()> setUp);
    // The lines below start this far in from the left.
    void setChildIndent(double indent);
    void setChildSpacing(int spacing);

    // The drop position, through which a drop delegate shows where a drag would land. Weak: it does
    // nothing once the line is gone.
    Binding<DropPosition> dropPositionBinding();

    // Shows the lines below for `objects` (in order), keyed by their identifiers: `make` makes the line of
    // an object that has none yet, once it comes into view; `estimate` gives the height of a line not
    // made yet (unset: the mean of the lines made).
    template<typename T, typename Make>
    void showChildLinesFor(const QList<T *> &objects, Make make, std::type_identity_t<std::function<int(T *)>> estimate = {})
    {
        // Most lines never have lines below them: their column is made for the first one.
        if (objects.isEmpty() && !children_)
            return;
        makeChildColumn();
        children_->setObjectLines(objects, std::move(make), std::move(estimate));
    }

    const Binding<bool> &openBinding() const { return open_; }
    bool isOpen() const { return open_.get(); }

    virtual void refreshLine() = 0;
    virtual OutlineTapActions tapRule() = 0;

    void refresh() final;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void setSelected(bool selected);
    // Shows or hides the title row (a hidden level shows only its lines below).
    void setHeaderVisible(bool visible);
    void setNumberText(const QString &text);
    // The painted header's rectangle: empty while the header stands as widgets or is hidden.
    QRect paintedHeaderRect() const;

    // Fonts of the header: the title font for the number text and the title, the number font for the link.
    void setHeaderFonts(const Font &titleFont, const Font &numberFont);
    // The header of a line with a page number: its level's title font at the scale, one weight step lighter
    // for the title and upright for the number, and `pageNumber`; the lines below start one paragraph
    // indent in.
    void refreshNumberedHeader(const Font &levelTitleFont, qint64 pageNumber);

private:
    // What a painted header shows and where its parts stand.
    struct PaintedHeader
    {
        PrintedRow row;
        OutlinePrintRows::TitleRowParts parts;
        double arrowSide = 0;
        QSize sizeHint;
    };
    // The part of the painted header a pointer is on.
    enum class HeaderPart { none, arrow, title, link, other };

    void makeRow();
    // The header's parts as widgets, from what the line keeps for them.
    void makeHeaderParts();
    void buildNumberText();
    void buildTitleField();
    void buildLeaderAndNumberLink();
    void paintHeaderFromNowOn();
    void layOutPaintedHeader();
    HeaderPart headerPartAt(const QPoint &position) const;
    void startDrag();
    // Hands a drag event on the title row (painted or not) to the row's drop target.
    void forwardDragToRow(QDropEvent *event);
    void setDropPosition(DropPosition position);
    void makeChildColumn();
    // The fonts of the number text, the title and the page-number link (a default font for a part the
    // line lacks): all a title row's height depends on besides its kind.
    QList<QFont> headerFonts() const;

    SharedOutlineContext context_;
    Binding<bool> open_;
    QVBoxLayout *column_;
    DisclosureRow *row_ = nullptr;
    LazyLineStack *children_ = nullptr;
    int childIndent_ = 0;
    int childSpacing_ = 0;
    OutlineNumberText *numberText_ = nullptr;
    OutlineTitleField *titleField_ = nullptr;
    OutlineLeader *leader_ = nullptr;
    OutlineLink *numberLink_ = nullptr;
    DropPosition dropPosition_ = DropPosition::none;

    // What the header shows, kept for a row made later and for painting.
    bool hasNumberText_ = false;
    QString numberTextValue_;
    struct TitleSource
    {
        Binding<QString> title;
        const ManagedObject *titled = nullptr;
        FocusedValues published;
    };
    std::optional<TitleSource> title_;
    std::function<void()> showObject_;
    std::optional<qint64> pageNumber_;
    QFont titleFont_;
    QFont numberFont_;
    QString arrowHelp_;
    bool headerVisible_ = true;
    std::vector<std::function<void()>> rowSetUps_;
    std::function<std::unique_ptr<QMimeData>()> dragMimeData_;

    // The painted header: the space it takes in the column, its layout, the overlay for the marks of a
    // line whose lines below stand outside the row, and a press on it in progress.
    bool paintsHeader_ = false;
    QSpacerItem *headerSpace_ = nullptr;
    PaintedHeader header_;
    LineMarks headerMarks_{this};
    HeaderPart pressedPart_ = HeaderPart::none;
    QPoint pressedAt_;
    // Hands the keyboard, and the pointer events that began on the painted title, to the row once made.
    PaintedLineHandoff handoff_{this};
    // Whether a drag's events went on to the row, which then is to hear that it left.
    bool dragForwarded_ = false;
    // What takes drops on the title row, once the row is made.
    QPointer<StructureDropTarget> rowDropTarget_;
};

} // namespace qw
