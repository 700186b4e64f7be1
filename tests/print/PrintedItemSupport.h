#pragma once

#include "PrintTestSupport.h"

#include "items/TextHolder.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "structure/PrintedPageView.h"

#include <QCoreApplication>
#include <QImage>

namespace printtest {

// A figure of a 120 by 80 image, given to the holder's text at `index` (no placeholder is written into
// the stored text: the printed text puts one there as the window's editor does).
inline qw::Figure *figureAt(qw::QuirewrightDocument &document, qw::ModelObject &holder, qint64 index)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(document.resources()->resourcesFolderPath() + QStringLiteral("/photo.png"));
    qw::Figure *figure = qw::TextHolder::of(&holder)->attachFigure(nullptr, index);
    figure->setValue(QStringLiteral("imageFileName"), QStringLiteral("photo.png"));
    figure->setPixelSize(120, 80);
    figure->setSize(QSizeF(120, 80));
    return figure;
}

// What a print run gives the printed views of `document` on paper `pageWidth` wide; printing the whole
// document opens every level.
inline qw::PrintedViewContext printedContext(qw::QuirewrightDocument *document, int pageWidth, bool wholeDocument)
{
    qw::PrintedViewContext context;
    context.document = document;
    context.pageWidth = pageWidth;
    context.printingWholeDocument = wholeDocument;
    return context;
}

// Lays a printed page out as a print run does before it pages it: the posted work is handled and the
// pending geometry handed out by rendering a pixel, until nothing moves any more.
inline void settlePrintedPage(qw::PrintedPageView &page, int width, int passes = 4)
{
    page.layoutForWidth(width);
    for (int pass = 0; pass < passes; ++pass) {
        qw::test::drainMainQueue();
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        page.render(&probe, QPoint(), QRegion(0, 0, 1, 1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page.layoutForWidth(width);
    }
}

} // namespace printtest
