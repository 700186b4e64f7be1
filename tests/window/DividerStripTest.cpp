#include "window/DividerStrip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qw;

namespace {

class PlainDividerStrip : public DividerStrip
{
public:
    explicit PlainDividerStrip(double minimumDragDistance) : DividerStrip(ViewEnv{}, minimumDragDistance, nullptr) {}

protected:
    QColor dividerColor() const override { return Qt::gray; }
};

void sendDividerMouse(QWidget *strip, QEvent::Type type, double globalX, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF global(globalX, 10);
    QMouseEvent event(type, strip->mapFromGlobal(global), global, button, button, Qt::NoModifier);
    QApplication::sendEvent(strip, &event);
}

// Moves below the drag distance report nothing; from there on every move reports the translation since
// the press, back below the distance too; the left button's release ends the drag, once.
TEST(DividerStrip, ReportsTranslationsFromTheDragDistanceOn)
{
    PlainDividerStrip strip(2);
    QSignalSpy translations(&strip, &DividerStrip::dragTranslated);
    QSignalSpy releases(&strip, &DividerStrip::released);

    sendDividerMouse(&strip, QEvent::MouseButtonPress, 100);
    sendDividerMouse(&strip, QEvent::MouseMove, 101);
    EXPECT_EQ(translations.count(), 0);
    sendDividerMouse(&strip, QEvent::MouseMove, 97);
    sendDividerMouse(&strip, QEvent::MouseMove, 101);
    ASSERT_EQ(translations.count(), 2);
    EXPECT_EQ(translations.at(0).at(0).toDouble(), -3);
    EXPECT_EQ(translations.at(1).at(0).toDouble(), 1);

    sendDividerMouse(&strip, QEvent::MouseButtonRelease, 101, Qt::RightButton); // not the dragging button
    EXPECT_EQ(releases.count(), 0);
    sendDividerMouse(&strip, QEvent::MouseButtonRelease, 101);
    sendDividerMouse(&strip, QEvent::MouseButtonRelease, 101);
    ASSERT_EQ(releases.count(), 1);
    EXPECT_TRUE(releases.at(0).at(0).toBool());
    sendDividerMouse(&strip, QEvent::MouseMove, 150); // no button held
    EXPECT_EQ(translations.count(), 2);
}

// A click, or a drag that never reaches the distance, ends as no drag; other buttons start nothing.
TEST(DividerStrip, AClickEndsWithoutADrag)
{
    PlainDividerStrip strip(2);
    QSignalSpy translations(&strip, &DividerStrip::dragTranslated);
    QSignalSpy releases(&strip, &DividerStrip::released);
    sendDividerMouse(&strip, QEvent::MouseButtonPress, 50, Qt::RightButton);
    sendDividerMouse(&strip, QEvent::MouseMove, 80, Qt::RightButton);
    sendDividerMouse(&strip, QEvent::MouseButtonRelease, 80, Qt::RightButton);
    EXPECT_EQ(translations.count(), 0);
    EXPECT_EQ(releases.count(), 0);

    sendDividerMouse(&strip, QEvent::MouseButtonPress, 50);
    sendDividerMouse(&strip, QEvent::MouseMove, 51);
    sendDividerMouse(&strip, QEvent::MouseButtonRelease, 51);
    ASSERT_EQ(releases.count(), 1);
    EXPECT_FALSE(releases.at(0).at(0).toBool());
    EXPECT_EQ(translations.count(), 0);
}

} // namespace
