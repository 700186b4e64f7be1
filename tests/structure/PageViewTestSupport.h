#pragma once

#include "window/WindowTestSupport.h"

#include "model/Note.h"
#include "print/PrintedViewFactory.h"
#include "structure/PageView.h"
#include "structure/ParagraphView.h"
#include "structure/ParagraphViewSetup.h"
#include "support/MainQueueDrain.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QSet>

// The new document "Notes" with its window state connected, a page area 700 points wide, and a
// selection of paragraphs for paragraph views made without a page view.
class PageViewTest : public WindowDocumentTest
{
protected:
    static constexpr double pageAreaWidth = 700;

    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        window.loadViewState();
        window.setContentSize({pageAreaWidth, 500});
        document->setContentWidth(pageAreaWidth);
        qw::setContentViewStateOf(document, &window);
        first = page()->sortedParagraphs().value(0);
        ASSERT_NE(first, nullptr);
    }

    qw::ViewEnv env() { return qw::ViewEnv{document, &window, {}}; }

    // How this document is printed on pages 500 wide: the whole of it, or the page alone.
    qw::PrintedViewContext printedContext(bool wholeDocument) const
    {
        qw::PrintedViewContext printed;
        printed.document = document;
        printed.scaleFactor = 1.0;
        printed.printingWholeDocument = wholeDocument;
        printed.pageWidth = 500;
        return printed;
    }

    std::shared_ptr<qw::ParagraphViewSetup> paragraphSetup()
    {
        return qw::ParagraphViewSetup::forWindow(
            env(), qw::Binding<QSet<qw::Paragraph *>>([this] { return selection; }, [this](QSet<qw::Paragraph *> set) { selection = set; }),
            nullptr);
    }

    qw::Paragraph *addParagraph(const QString &title)
    {
        const qw::Paragraph *last = page()->lastParagraph();
        const double sortNumber = last ? last->paragraphSortNumber() + 1.0 : 1.0;
        qw::Paragraph *added = qw::createParagraphOnPage(page());
        added->setParagraphSortNumber(sortNumber);
        added->setTitle(title);
        return added;
    }

    qw::Paragraph *addSubParagraph(qw::Paragraph *parent, const QString &title)
    {
        qw::Paragraph *added = qw::createSubParagraph(parent);
        added->setTitle(title);
        return added;
    }

    // Runs posted work and the views' pending refreshes.
    static void settle() { qw::test::drainMainQueue(); }

    // Shows the page in a window 700 by 300, the active window when `active` (where keys go), and builds
    // its rows.
    static void showBuilt(qw::PageView &view, bool active = false)
    {
        view.resize(700, 300);
        view.show();
        if (active)
            QApplication::setActiveWindow(&view);
        settle();
        view.refreshNow();
    }

    // `widget` laid out alone in a column `width` wide, as a printed page lays out its lines, and rendered
    // on white; the widget is given back without a parent.
    static QImage renderedInColumn(QWidget &widget, int width)
    {
        QWidget column;
        column.setAttribute(Qt::WA_DontShowOnScreen);
        widget.setParent(&column);
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&widget);
        column.setFixedWidth(width);
        column.resize(width, column.sizeHint().height());
        for (QLayout *each : column.findChildren<QLayout *>())
            each->activate();
        QImage image(column.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        column.render(&image);
        widget.setParent(nullptr);
        return image;
    }

    qw::ContentViewState window;
    qw::Paragraph *first = nullptr;
    QSet<qw::Paragraph *> selection;
};
