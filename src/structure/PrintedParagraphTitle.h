#pragma once

#include <QFont>
#include <QWidget>

namespace qw {

// The title line of a printed paragraph, painted: the open arrow in its 25-point box, then the title
// where the window's title field shows it (the field's size, margins and vertical centring; a title
// wider than the field shows its end, as the field does with the insertion point after the text). It
// takes the room the window's title line takes, so a printed page is laid out as the window lays it out.
class PrintedParagraphTitle : public QWidget
{
    Q_OBJECT

public:
    PrintedParagraphTitle(const QString &title, const QFont &font, bool open, double arrowScaleFactor,
                          QWidget *parent = nullptr);

    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return minimumHint_; }
    // The part that shows the title, right of the arrow's box.
    QRect titleRect() const;
    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintTitle(QPainter &painter) const;

    QString title_;
    QFont font_;
    bool open_;
    double arrowScaleFactor_;
    QSize hint_;
    QSize minimumHint_;
};

} // namespace qw
