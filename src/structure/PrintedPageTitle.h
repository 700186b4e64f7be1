#pragma once

#include <QWidget>

namespace qw {

class Page;
struct MeasuredTitleField;

// The title of a printed page, painted: what the window's page title field (PageTitleField) shows on
// paper, in its font, size and place, without an editor. The field's size and the room it gives its
// text are measured once per font on a field of the window's own. A title wider than the field shows
// its end, as the field does after it took its text; without a page the placeholder "Page" shows.
class PrintedPageTitle : public QWidget
{
    Q_OBJECT

public:
    PrintedPageTitle(Page *page, const QFont &font, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QString text() const { return text_; }
    // The line of the title: the field's room for its text, in this widget's coordinates.
    QRect lineRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const MeasuredTitleField &measured() const;

    QString text_;
};

} // namespace qw
