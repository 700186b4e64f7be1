#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QPalette;

namespace qw {

// The title line of a printed paragraph, painted by the page's paragraphs view into the line's rectangle at its
// top: the open arrow in its 25-point box, then the title where the window's title field shows it (the
// field's size, margins and vertical centring; a title wider than the field shows its end, as the field
// does with the insertion point after the text). It takes the room the window's title line takes, so a
// printed page is laid out as the window lays it out. It is no widget of its own: a printed page has a
// title line per paragraph, and every widget costs its building, polishing and teardown.
class PrintedParagraphTitle
{
public:
    PrintedParagraphTitle(const QString &title, const QFont &font, bool open, double arrowScaleFactor);

    // The sizes the window's title line asks for; the line is as high as its size hint.
    QSize sizeHint() const { return hint_; }
    QSize minimumSizeHint() const { return minimumHint_; }
    // The part of the title line `line` that shows the title, right of the arrow's box.
    static QRect titleRect(const QRect &line);
    QString title() const { return title_; }

    // Paints the line into `line` in the colours of `palette`; the painter's pen is left the text's.
    void paint(QPainter &painter, const QRect &line, const QPalette &palette) const;

private:
    void paintTitle(QPainter &painter, const QRect &line, const QPalette &palette) const;

    QString title_;
    QFont font_;
    bool open_;
    double arrowScaleFactor_;
    QSize hint_;
    QSize minimumHint_;
};

} // namespace qw
