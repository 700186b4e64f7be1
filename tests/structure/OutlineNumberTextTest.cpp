#include "structure/OutlineLink.h"
#include "structure/OutlineNumberText.h"
#include "structure/OutlineTitleField.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qw;

namespace {

QImage rendered(QWidget &widget, const QSize &size)
{
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// The number before a line's title takes the place a plain-text label took and draws the same pixels, in
// boxes taller and shorter than its text, after its text and its font changed.
TEST(OutlineNumberText, SizesAndDrawsAsALabelDoes)
{
    OutlineNumberText number;
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    struct Case
    {
        QString text;
        double pointSize;
        int boxHeight;
    };
    const std::vector<Case> cases{{QStringLiteral("Section 1 - "), 13, 25},
                                  {QStringLiteral("Chapter 12 - "), 22, 20},
                                  {QStringLiteral("Chapter 3 -\t"), 9, 40},
                                  {QString(), 13, 25}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.text.toStdString());
        QFont font = QApplication::font();
        font.setPointSizeF(each.pointSize);
        number.setFont(font);
        label.setFont(font);
        number.setText(each.text);
        label.setText(each.text);
        EXPECT_EQ(number.sizeHint(), label.sizeHint());
        EXPECT_EQ(number.minimumSizeHint(), label.minimumSizeHint());
        const QSize box(label.sizeHint().width() + 6, each.boxHeight);
        EXPECT_EQ(rendered(number, box), rendered(label, box));
    }
}

// Measured once and kept, the sizes of the parts of a title row still follow every change of what they
// show: the row they stand in grows and shrinks with them.
TEST(OutlineNumberText, RowPartsMeasureAgainAfterEachChange)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *number = new OutlineNumberText(&row);
    auto *title = new OutlineTitleField(Binding<QString>::constant(QString()), nullptr, {}, &row);
    auto *link = new OutlineLink({}, &row);
    layout->addWidget(number);
    layout->addWidget(title);
    layout->addWidget(link);
    number->setText(QStringLiteral("Chapter 1 - "));
    link->setText(QStringLiteral("7"));
    title->refresh(QApplication::font());
    const QSize before = row.sizeHint();

    const auto wider = [&](const std::function<void()> &change) {
        const int width = row.sizeHint().width();
        change();
        return row.sizeHint().width() > width;
    };
    EXPECT_TRUE(wider([&] { number->setText(QStringLiteral("Chapter 100 - ")); }));
    EXPECT_TRUE(wider([&] { link->setText(QStringLiteral("1234")); }));
    EXPECT_TRUE(wider([&] { title->setPlaceholderText(QStringLiteral("A very long placeholder")); }));
    EXPECT_TRUE(wider([&] {
        QFont larger = QApplication::font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        row.setFont(larger);
    }));
    EXPECT_TRUE(wider([&] { link->setBoxWidth(200); }));
    EXPECT_GT(row.sizeHint().height(), before.height());
}

} // namespace
