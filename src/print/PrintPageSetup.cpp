/*
 * Derives the layout width and page height from paper, margins and resolution, in whole pixels, at
 * least 1.
 */
#include "print/PrintPageSetup.h"

#include <QLocale>

#include <algorithm>

namespace qw {

PrintPageSetup PrintPageSetup::forLocale()
{
    PrintPageSetup setup;
    // A locale with ImperialUKSystem keeps A4.
    if (QLocale().measurementSystem() == QLocale::ImperialUSSystem)
        setup.pageSize = QPageSize(QPageSize::Letter);
    return setup;
}

QPageLayout PrintPageSetup::pageLayout() const
{
    return QPageLayout(pageSize, QPageLayout::Portrait, margins, QPageLayout::Point);
}

int PrintPageSetup::printableContentWidth() const
{
    // Letter at 96 per inch: 816 less 24 on each side is 768, less 20 gives 748.
    return std::max(1, pageLayout().paintRectPixels(resolution).width() - 20);
}

int PrintPageSetup::printablePageHeight() const
{
    return std::max(1, pageLayout().paintRectPixels(resolution).height());
}

} // namespace qw
