#pragma once

#include "print/PrintedRows.h"
#include "structure/OutlineLineHelpers.h"
#include "structure/OutlinePageHeaderLine.h"
#include "structure/OutlineTitleField.h"
#include "window/LazyLineStack.h"
#include "window/OutlineViewState.h"
#include "window/RefreshingView.h"

#include <QLabel>
#include <QScrollArea>

namespace qw {

// What the section page and the chapter page share: between the page borders the header bar, a title row
// of "Chapter N - " (or "Section N - ") and the editable title, then the outline's lines, in a scroll
// area on screen and laid out in full when printing (20 points further down). Subclasses fill the lines
// (on screen line widgets, made as they come into view; printing the printed rows) and say what the menu
// commands see selected.
class OutlinePage : public RefreshingView
{
    Q_OBJECT

public:
    OutlinePageHeaderLine *headerLine() const { return header_; }
    QLabel *numberText() const { return numberText_; }
    OutlineTitleField *titleField() const { return titleField_; }
    // Null when printing.
    QScrollArea *scrollArea() const { return scrollArea_; }
    // Printing, the outline's lines are painted rows (OutlinePrintRows) in place of line widgets; null on
    // screen.
    PrintedRows *printedRows() const { return printedRows_; }

protected:
    explicit OutlinePage(OutlineContext context, QWidget *parent);

    const SharedOutlineContext &context() const { return context_; }
    // Lays out the page around its header bar and title field; called once by the subclass's constructor.
    void buildPage(OutlinePageHeaderLine *header, OutlineTitleField *titleField);
    // Once, at the first refresh: links `state` to the window's document and, through `setOwner`, to the
    // page's object, reads the window's record of it, and on a print run opens what `loadPrinted` reads.
    void setUpStateOnce(OutlineViewState &state, const std::function<void()> &setOwner,
                        const std::function<void()> &loadPrinted);
    // Borders from the document's settings, the title row in `titleFont`, and the header bar.
    void refreshPage(const Font &titleFont);
    // "Section N - " or "Chapter N - ": the page's object as the outline numbers it now; empty once the
    // object is deleted (the page keeps the number it showed until it goes).
    virtual QString titleNumberText() const = 0;
    // Shows one line per object (in order), kept by the object's identifier: `make` makes the line of an
    // object once it comes into view. Screen only: a printed outline is made of rows.
    template<typename T, typename Make>
    void showLinesFor(const QList<T *> &objects, Make make)
    {
        if (lines_)
            lines_->setObjectLines(objects, std::move(make));
    }
    // The line made for the object with this identifier, if it was made.
    template<typename Line>
    Line *lineFor(const DisplayableID &id) const
    {
        return lines_ ? lines_->line<Line>(id) : nullptr;
    }

    // Publishes the view's selection sets for the menu commands.
    virtual void publishSelections() = 0;

private:
    void showTitleNumber();

    SharedOutlineContext context_;
    OutlinePageHeaderLine *header_ = nullptr;
    QLabel *numberText_;
    OutlineTitleField *titleField_ = nullptr;
    QScrollArea *scrollArea_ = nullptr;
    PrintedRows *printedRows_ = nullptr;
    LazyLineStack *lines_ = nullptr;
    QVBoxLayout *column_;
};

} // namespace qw
