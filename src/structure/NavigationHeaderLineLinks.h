#pragma once

#include "window/ViewEnv.h"

#include <QPushButton>
#include <QWidget>

class QLabel;

namespace qw {

class OwningDocument;
class Page;

// The texts of a page's header line: the links to the section and the chapter that hold the page (each
// only while that level is there and not hidden) and the page number with the document's last page
// number, "7 (42)".
struct NavigationHeaderLineTexts
{
    bool showsSection = false;
    QString sectionText;
    bool showsChapter = false;
    QString chapterText;
    QString pageNumberText;

    // `page` may be null (a paragraph that belongs to no page): no links and page number 0.
    static NavigationHeaderLineTexts forPage(const Page *page, const OwningDocument *document);
};

// The link row of a page's header line: "TOC", then ": Section n" and ": Chapter n" as the page's levels
// allow, in a semibold 12-point font (times the print scale while printing). The links show the table of
// contents, the section or the chapter, recording the page in the history; without a document or page
// controller they do nothing. Paragraph pages draw their link labels at the print scale once more
// (`scaleLabelsAgain`), as their printed header always did.
class NavigationHeaderLineLinks : public QWidget
{
    Q_OBJECT

public:
    NavigationHeaderLineLinks(ViewEnv env, bool scaleLabelsAgain, QWidget *parent = nullptr);

    // Shows the links for the page (null: only "TOC").
    void refresh(Page *page, const NavigationHeaderLineTexts &texts);

    QPushButton *tableOfContentsLink() const { return toc_; }
    QPushButton *sectionLink() const { return section_; }
    QPushButton *chapterLink() const { return chapter_; }
    // The font of the ":" texts; the link labels use linkLabelFont().
    QFont linkFont() const;
    QFont linkLabelFont() const;

private:
    QPushButton *makeLink(const QString &text);
    QLabel *makeColon();

    ViewEnv env_;
    double scale_;
    bool scaleLabelsAgain_;
    Page *page_ = nullptr;
    QPushButton *toc_;
    QLabel *sectionColon_;
    QPushButton *section_;
    QLabel *chapterColon_;
    QPushButton *chapter_;
};

} // namespace qw
