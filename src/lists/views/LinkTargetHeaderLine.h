#pragma once

#include "model/LinkTarget.h"
#include "model/OwningDocument.h"
#include "window/Binding.h"
#include "window/ViewEnv.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace qw {

class OutlineLeader;
class OutlineLink;
class TypingBurst;

// The line of one anchor on the list of anchors: where it lies ("2.3.4": section, chapter, the anchor's
// number in the list), " - ", its name in a field that renames it as the user types, ": ", an excerpt of
// the text around it, a dotted leader and its page number, a link that shows the anchor's paragraph.
// A Ctrl-click on the location adds the anchor to the page's selection or takes it out, a plain click
// empties the selection; a selected line is framed in blue.
class LinkTargetHeaderLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr int gapBelow = 8;
    static constexpr int excerptMaximumWidth = 300;

    // `document` is the document shown (the window's or the print copy); `printing` makes the name
    // read-only and the page number inert.
    LinkTargetHeaderLine(LinkTarget *linkTarget, QPointer<OwningDocument> document, double scaleFactor, bool printing,
                         Binding<QSet<LinkTarget *>> selection, QWidget *parent = nullptr);

    LinkTarget *linkTarget() const { return linkTarget_; }
    QString locationText() const;
    QLineEdit *nameField() const { return name_; }
    QLabel *excerpt() const { return excerpt_; }
    QLabel *colon() const { return colon_; }
    OutlineLeader *leader() const { return leader_; }
    OutlineLink *pageNumber() const { return pageNumber_; }
    bool isFramed() const;

    // What a click on the location does.
    void clickLocation(Qt::KeyboardModifiers modifiers);
    void refresh(double scaleFactor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    LinkTarget *linkTarget_;
    QPointer<OwningDocument> document_;
    Binding<QSet<LinkTarget *>> selection_;
    QLabel *section_;
    QLabel *chapter_;
    QLabel *number_;
    QLabel *separator_;
    QLineEdit *name_;
    TypingBurst *typing_;
    QLabel *colon_;
    QLabel *excerpt_;
    OutlineLeader *leader_;
    OutlineLink *pageNumber_;
    double scaleFactor_ = 1.0;
};

} // namespace qw
