#pragma once

#include "structure/OutlineLineHelpers.h"
#include "structure/OutlineLeader.h"
#include "structure/OutlineLink.h"
#include "structure/OutlineNumberText.h"
#include "structure/OutlineTitleField.h"
#include "structure/SectionPageLineActions.h"
#include "structure/StructureDropTarget.h"
#include "structure/TitleDragSource.h"
#include "window/DisclosureRow.h"
#include "window/LazyLineStack.h"
#include "window/OutlineTapRule.h"
#include "window/RefreshingView.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace qw {

// The common body of the lines of the section and chapter outlines: a disclosure row whose header holds
// the arrow and what the line adds (number text, title field, leader, page-number link), whose body holds
// the lines of the level below (made the first time the line is open and has any, then kept by object), and whose
// overlay shows the selection frame and where a drag would land. A line redraws when its object or its
// view state announces a change; subclasses say what they show in refreshLine() and what a tap on the
// arrow does in tapRule().
class OutlineLine : public RefreshingView
{
    Q_OBJECT

public:
    DisclosureRow *row() const { return row_; }
    OutlineTitleField *titleField() const { return titleField_; }
    OutlineLink *numberLink() const { return numberLink_; }
    OutlineNumberText *numberText() const { return numberText_; }
    DropPosition dropPosition() const { return dropPosition_; }
    // The height a drop compares the pointer with: the header row's.
    double titleHeight() const;
    // The line of the level below that shows the object with this identifier, if made (lines below are
    // made as they come into view).
    QWidget *childLine(const DisplayableID &id) const { return children_ ? children_->line(id) : nullptr; }
    qsizetype childLineCount() const { return children_ ? children_->lineCount() : 0; }

    // What a tap on the arrow with these modifiers does (the arrow itself calls this).
    void tap(Qt::KeyboardModifiers modifiers);

protected:
    OutlineLine(SharedOutlineContext context, Binding<bool> open, QWidget *parent);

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
    // on `dropArea`, placed by the title row's height at the time of the drop.
    template<typename T>
    void attachStructureDragAndDrop(T *object, QWidget *dropArea)
    {
        StructureDragSource::attach(row()->headerWidget(), object);
        if (titleField_)
            TitleDragSource::attach(titleField_, object);
        StructureDropTarget::attach<T>(dropArea, [this, object] {
            return StructureDropDelegate<T>(object, titleHeight(), dropPositionBinding());
        });
    }
    // The title row of a line with a page number: addTitleAndPageLink, the arrow's help and, on screen,
    // drag and drop (dropped on `dropArea`); the line redraws when `object` changes.
    template<typename T>
    void setUpTitleRow(T *object, const QString &arrowHelp, QWidget *dropArea)
    {
        addTitleAndPageLink(object);
        row()->arrow()->setToolTip(arrowHelp);
        if (!context_->isPrinting())
            attachStructureDragAndDrop(object, dropArea);
        observe(object);
    }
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
        QHash<DisplayableID, T *> byKey;
        QList<DisplayableID> keys;
        keys.reserve(objects.size());
        for (T *object : objects) {
            keys << object->id();
            byKey.insert(keys.constLast(), object);
        }
        LazyLineStack::EstimateHeight estimateByKey;
        if (estimate)
            estimateByKey = [byKey, estimate](const DisplayableID &key) { return estimate(byKey.value(key)); };
        children_->setLines(keys, [byKey, make](const DisplayableID &key) -> QWidget * { return make(byKey.value(key)); },
                            std::move(estimateByKey));
    }

    bool isOpen() const { return row_->openBinding().get(); }

    virtual void refreshLine() = 0;
    virtual OutlineTapActions tapRule() = 0;

    void refresh() final;
    bool event(QEvent *event) override;
    void setSelected(bool selected) { row_->setSelected(selected); }

    // Fonts of the header: the title font for the number text and the title, the number font for the link.
    void setHeaderFonts(const Font &titleFont, const Font &numberFont);
    // The header of a line with a page number: its level's title font at the scale, one weight step lighter
    // for the title and upright for the number, and `pageNumber`; the lines below start one paragraph
    // indent in.
    void refreshNumberedHeader(const Font &levelTitleFont, qint64 pageNumber);

private:
    void setDropPosition(DropPosition position);
    void makeChildColumn();
    // The fonts of the number text, the title and the page-number link (a default font for a part the
    // line lacks): all a title row's height depends on besides its kind.
    QList<QFont> headerFonts() const;

    SharedOutlineContext context_;
    DisclosureRow *row_;
    LazyLineStack *children_ = nullptr;
    int childIndent_ = 0;
    int childSpacing_ = 0;
    OutlineNumberText *numberText_ = nullptr;
    OutlineTitleField *titleField_ = nullptr;
    OutlineLeader *leader_ = nullptr;
    OutlineLink *numberLink_ = nullptr;
    DropPosition dropPosition_ = DropPosition::none;
};

} // namespace qw
