#include "structure/NavigationHeaderLineLinks.h"
#include "window/ColorSchemePalette.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace qw;

namespace {

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, 1 to 21.
double headerContrastRatio(const QColor &first, const QColor &second)
{
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

// The pixel of the widget's rendering on the page that stands out most from the page: the link's text.
QColor mostContrastingPixel(QWidget &widget, const QColor &page)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(page);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QColor best = page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); headerContrastRatio(pixel, page) > headerContrastRatio(best, page))
                best = pixel;
    return best;
}

int colorDistance(const QColor &first, const QColor &second)
{
    return std::abs(first.red() - second.red()) + std::abs(first.green() - second.green()) +
           std::abs(first.blue() - second.blue());
}

// Both appearances give links and text that read on the page and on the window.
TEST(HeaderLinkColorTest, EachAppearanceReadsOnItsPage)
{
    for (const qint64 scheme : {1, 2}) {
        const QPalette palette = *paletteForColorScheme(scheme);
        for (const QPalette::ColorRole background : {QPalette::Base, QPalette::Window}) {
            EXPECT_GE(headerContrastRatio(palette.color(QPalette::Link), palette.color(background)), 4.5) << scheme;
            EXPECT_GE(headerContrastRatio(palette.color(QPalette::Text), palette.color(background)), 4.5) << scheme;
        }
    }
}

// The header's "TOC" link is drawn in the link colour of the appearance the window has now, also when it
// was first shown in the other one (its style sheet was applied then).
TEST(HeaderLinkColorTest, HeaderLinksTakeTheLinkColourOfTheAppearanceInForce)
{
    const struct
    {
        qint64 shownIn;
        qint64 switchedTo;
    } cases[] = {{1, 2}, {2, 1}};
    for (const auto &[shownIn, switchedTo] : cases) {
        QWidget window;
        window.setPalette(*paletteForColorScheme(shownIn));
        auto *links = new NavigationHeaderLineLinks(ViewEnv{}, false, &window);
        (new QVBoxLayout(&window))->addWidget(links);
        window.show();
        QApplication::processEvents();

        const QPalette appearance = *paletteForColorScheme(switchedTo);
        window.setPalette(appearance);
        QApplication::processEvents();
        const QColor page = appearance.color(QPalette::Base);
        const QColor ink = mostContrastingPixel(*links->tableOfContentsLink(), page);
        EXPECT_LT(colorDistance(ink, appearance.color(QPalette::Link)), 60)
            << "scheme " << switchedTo << ": the link is drawn in " << ink.name().toStdString();
        EXPECT_GE(headerContrastRatio(ink, page), 4.5) << "scheme " << switchedTo;
    }
}

} // namespace
