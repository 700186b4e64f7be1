#pragma once

#include "structure/NavigationHeaderLineLinks.h"

#include <QWidget>

namespace qw {

struct MeasuredHeaderLine;

// The header line of a printed page, painted: what the window's page header line shows on paper ("TOC",
// ": Section n", ": Chapter n" and the page number "7 (42)" at the right end), in the window's fonts and
// places, without its buttons, style sheet or renumbering watch. The places are those the window's line
// gives its parts; they are measured once per kind of line and link text on a line of the window's own.
class PrintedPageHeader : public QWidget
{
    Q_OBJECT

public:
    // `forParagraphPage` draws the link labels at the print scale once more, as the window's paragraph
    // page header does. `expectedWidth`, when known, is the width the line will be laid out at: the line
    // is then measured once, for its size and its parts' places together.
    PrintedPageHeader(const NavigationHeaderLineTexts &texts, double scaleFactor, bool forParagraphPage,
                      int expectedWidth = 0, QWidget *parent = nullptr);

    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return minimumHint_; }
    QString pageNumberText() const { return texts_.pageNumberText; }
    // The texts the line shows, left to right.
    QStringList shownTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const MeasuredHeaderLine &placedAtWidth(int width) const;

    NavigationHeaderLineTexts texts_;
    double scaleFactor_;
    bool forParagraphPage_;
    QFont linkFont_;
    QFont colonFont_;
    QFont pageNumberFont_;
    QSize hint_;
    QSize minimumHint_;
    // The places last looked up, for the width and font they were looked up at: a header is painted
    // once per page slice it meets, and a look-up measures the page number and builds the font's key.
    struct LastPlacement
    {
        int width = -1;
        QFont font;
        const MeasuredHeaderLine *line = nullptr;
    };
    mutable LastPlacement lastPlacement_;
};

} // namespace qw
