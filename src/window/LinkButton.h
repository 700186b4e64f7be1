#pragma once

#include <QPushButton>

namespace qw {

// A flat push button that reads as a link ("TOC" and "Section 2" in a page's header): its text takes the
// link colour of the palette in force where it stands (the window's appearance, the light one of a
// printed page) and follows every change of it. A style sheet that names palette(link) would read the
// application's palette once and keep that colour when the appearance changes. The border and the hover
// underline are left to the style sheet of the line that holds the links.
class LinkButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LinkButton(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void takeLinkColorFromPalette();
};

} // namespace qw
