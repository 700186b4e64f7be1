#pragma once

#include "lists/views/AnchorLineContent.h"
#include "lists/views/AnchorLineRow.h"
#include "model/LinkTarget.h"
#include "model/OwningDocument.h"
#include "window/Binding.h"
#include "window/PaintedLineHandoff.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class QLineEdit;

namespace qw {

class OutlineLink;
class TypingBurst;

// The line of one anchor on the list of anchors: where it lies ("2.3.4": section, chapter, the anchor's
// number in the list), " - ", its name in a field that renames it as the user types, ": ", an excerpt of
// the text around it, a dotted leader and its page number, a link that shows the anchor's paragraph.
// A Ctrl-click on the location adds the anchor to the page's selection or takes it out, a plain click
// empties the selection; a selected line is framed in blue.
//
// Given a row to measure with, the line paints its parts as text where that row would place them, and
// makes its widgets (an AnchorLineRow) only when they are needed: when the name is to be edited (a press
// on it, the keyboard focus) or asked for. A long list so makes one widget per line. Without a row to
// measure with, the line makes its widgets at once.
class LinkTargetHeaderLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gapBelow = AnchorLineRow::gapBelow;
    static constexpr int excerptMaximumWidth = AnchorLineContent::excerptMaximumWidth;
    // The largest scale at which a line paints its parts.
    static constexpr double paintedScaleLimit = 1.5;

    // `document` is the document shown (the window's or the print copy); `printing` makes the name
    // read-only and the page number inert. `measure` is a hidden row in the same window that lines are
    // laid out with.
    LinkTargetHeaderLine(LinkTarget *linkTarget, QPointer<OwningDocument> document, double scaleFactor, bool printing,
                         Binding<QSet<LinkTarget *>> selection, QWidget *parent = nullptr,
                         AnchorLineRow *measure = nullptr);
    ~LinkTargetHeaderLine() override;

    LinkTarget *linkTarget() const { return linkTarget_; }
    const AnchorLineContent &content() const { return content_; }
    QString locationText() const { return content_.locationText(); }
    // The line's widgets, made when first asked for.
    QLineEdit *nameField();
    OutlineLink *pageNumber();
    // Whether the line holds its widgets, or paints its parts.
    bool hasWidgets() const { return row_ != nullptr; }
    bool isFramed() const;
    // The line laid out at its width: its texts as printed text and where its parts stand.
    const AnchorLinePicture &picture();

    // What a click on the location does.
    void clickLocation(Qt::KeyboardModifiers modifiers);
    void refresh(double scaleFactor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    AnchorLineRow *makeWidgets();
    void measure();
    bool onPaintedNameField(const QPointF &position);
    void showAnchor();

    LinkTarget *linkTarget_;
    QPointer<OwningDocument> document_;
    Binding<QSet<LinkTarget *>> selection_;
    bool printing_;
    double scaleFactor_ = 1.0;
    AnchorLineContent content_;
    QPointer<AnchorLineRow> measure_;
    AnchorLineRow *row_ = nullptr;
    TypingBurst *typing_ = nullptr;
    // The painted line's size, as its row would ask for it; and its picture at the width last laid out.
    QSize sizeHint_;
    QSize minimumSizeHint_;
    AnchorLinePicture picture_;
    bool pressOnLink_ = false;
    // Hands the keyboard, and a press on the painted name field, to the widgets once made.
    PaintedLineHandoff handoff_{this};
};

} // namespace qw
