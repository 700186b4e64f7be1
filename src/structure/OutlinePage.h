#pragma once

#include "print/PrintedRows.h"
#include "structure/OutlineLineHelpers.h"
#include "structure/OutlinePageHeaderLine.h"
#include "structure/OutlineTitleField.h"
#include "window/CoalescedCall.h"
#include "window/OutlineViewState.h"
#include "window/RefreshingView.h"

#include <QLabel>
#include <QScrollArea>

namespace qw {

// What the section page and the chapter page share: between the page borders the header bar, a title row
// of "Chapter N - " (or "Section N - ") and the editable title, then the outline's lines, in a scroll
// area on screen and laid out in full when printing (20 points further down). Subclasses fill the lines
// (on screen line widgets, printing the printed rows) and say what the menu commands see selected.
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
    void refreshPage(const Font &titleFont, const QString &numberText);
    // The layout the outline's lines go into.
    QVBoxLayout *lineLayout() const { return lines_; }
    // The first lines of `keys` that are made now. On screen the lines come in batches, one batch per
    // turn of the event loop after the first screenful, so a long outline shows without a pause; a
    // printed outline makes them all at once.
    QList<DisplayableID> linesToMake(const QList<DisplayableID> &keys);

    // Publishes the view's selection sets for the menu commands.
    virtual void publishSelections() = 0;

private:
    SharedOutlineContext context_;
    OutlinePageHeaderLine *header_ = nullptr;
    QLabel *numberText_;
    OutlineTitleField *titleField_ = nullptr;
    QScrollArea *scrollArea_ = nullptr;
    PrintedRows *printedRows_ = nullptr;
    QVBoxLayout *lines_;
    QVBoxLayout *column_;
    qsizetype madeLineCount_;
    CoalescedCall moreLines_;
};

} // namespace qw
