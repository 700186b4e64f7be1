#pragma once

#include "app/PrintEnvironment.h"
#include "platform/text/DisplayableID.h"
#include "print/PrintContentViewState.h"

#include <QPointer>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace qw {

class OwningDocument;
class PageController;
class PrintedView;
class PrintedViewFactory;

// The root of one printed object: brings its content view state in line with the print (page width,
// scale factor, the window's view states), resolves the object through the print document's page
// controller, and shows the printed view that the factory makes for the object's kind, laid out at the
// printable page width. Every evaluation and every height report sends one date on the print's design
// publisher; the print run takes the layout as settled once these stop. Heights go out as heightReported,
// which the print view that hosts this view follows.
class PrintContentView : public QWidget
{
    Q_OBJECT

public:
    // `printingWholeDocument` reaches the printed view: outlines print every level open for a whole
    // document, and as the window shows them for one page.
    PrintContentView(OwningDocument *document, PrintEnvironment printEnvironment, PageController *pageController,
                     const DisplayableID &displayedObjectID, double scaleFactor, double printablePageWidth,
                     bool printingWholeDocument, const PrintedViewFactory &factory, QWidget *parent = nullptr);
    ~PrintContentView() override;

    // Runs again whenever the state announces a change.
    void evaluate();

    PrintContentViewState &contentViewState() { return contentViewState_; }
    // Null for a kind without a printed form or an object that does not resolve.
    PrintedView *printedView() const { return printedView_; }
    QRectF lineRectAt(double y) const;
    QList<QRectF> itemFrames() const;
    bool isReadyToPrint() const;

signals:
    // The height the printed object needs at the printable width; never below 1.
    void heightReported(int height);

private:
    void updateContentViewState();
    void sendDesignDate() const;
    void makePrintedView();
    void layOutPrintedView();
    void reportHeight(int height);

    QPointer<OwningDocument> document_;
    PrintEnvironment printEnvironment_;
    QPointer<PageController> pageController_;
    DisplayableID displayedObjectID_;
    double scaleFactor_;
    double printablePageWidth_;
    bool printingWholeDocument_;
    const PrintedViewFactory &factory_;
    PrintContentViewState contentViewState_;
    QPointer<PrintedView> printedView_;
    // The width the printed view was last laid out at.
    std::optional<int> laidOutWidth_;
    bool evaluating_ = false;
};

} // namespace qw
