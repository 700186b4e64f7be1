#pragma once

#include "structure/MeasuredTextWidget.h"

#include <QPointer>

#include <functional>

namespace qw {

// A text that acts as a link (the page number of an outline line, "TOC" and "Section 2" in a page's
// header): drawn in the link colour, right-aligned in its box when it has a fixed width, and running
// its action on a click. Painted as text, so it prints as text. Tab reaches it (a click does not focus
// it); while it has the focus it is framed, and Return, Enter or Space run its action as a click does.
class OutlineLink : public MeasuredTextWidget
{
    Q_OBJECT

public:
    explicit OutlineLink(std::function<void()> action, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    void setTextFont(const QFont &font);
    // Right-aligned in a box of `width` (the outline's 30-point page-number column); 0 fits the text.
    void setBoxWidth(int width);
    // The text sits on the baseline of `title`'s text (a widget of the same window), and the link takes
    // the height of its row to have room for it; without a title it sits at the bottom of its box.
    void followBaselineOf(QWidget *title);
    // The y of the text's baseline in this link's coordinates.
    double baselineY() const;
    void click() const;

protected:
    QSize measure() const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> action_;
    QString text_;
    int boxWidth_ = 0;
    QPointer<QWidget> title_;
};

} // namespace qw
