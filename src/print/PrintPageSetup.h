#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace qw {

// The paper of a print run. Margins are points; the printed views are laid out in logical pixels at the
// screen's logical resolution, so that text prints at the size it has in the window at scale 1.
struct PrintPageSetup
{
    QPageSize pageSize = QPageSize(QPageSize::A4);
    // No printer tells where it can mark the paper; these margins stand for a usual printer's, with 20
    // points more kept free below the content.
    QMarginsF margins{18, 18, 18, 38};
    // Logical pixels per inch of the printed views.
    int resolution = 96;

    // A4, or Letter where the locale measures in inches.
    static PrintPageSetup forLocale();

    QPageLayout pageLayout() const;
    // The width the printed views are laid out at: the printable width less 20, in logical pixels.
    int printableContentWidth() const;
    // The height of the printable part of a page, in logical pixels.
    int printablePageHeight() const;
};

} // namespace qw
