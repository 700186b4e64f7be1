#pragma once

#include "window/WindowTestSupport.h"

#include "model/Figure.h"
#include "window/ContentViewState.h"
#include "window/ParagraphItemHost.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

#include "model/DocumentResources.h"
#include "model/ItemResourceFile.h"

#include <QBuffer>
#include <QMediaPlayer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QWidget>

namespace mediatest {

// A host that places frames as a text would (never left of x = 0) and moves a widget there when it has
// one; it counts placements.
class TestItemHost : public QObject, public qw::ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
    double textWidth() const override { return 0.0; }
    std::optional<double> roomForView() const override { return room; }
    QRectF updateFrame(const QRectF &proposed) override
    {
        ++placements;
        frame = QRectF(std::max(0.0, proposed.x()), std::max(0.0, proposed.y()), proposed.width(), proposed.height());
        if (view)
            view->setGeometry(frame.toAlignedRect());
        return frame;
    }
    qw::ContentViewState *contentViewState() const override { return window; }
    qw::ParagraphViewState *paragraphViewState() const override { return text; }
    qw::ParagraphItemViewState *viewState() const override { return state; }
    void setViewState(qw::ParagraphItemViewState *viewState) override
    {
        state = viewState;
        viewState->setHost(this);
    }

    QRectF frame{40, 30, 200, 150};
    // How wide the view may be in the text; none: not known.
    std::optional<double> room;
    int placements = 0;
    QWidget *view = nullptr;
    qw::ContentViewState *window = nullptr;
    qw::ParagraphViewState *text = nullptr;
    qw::ParagraphItemViewState *state = nullptr;
};

// Runs the event loop until `condition` holds, at most `milliseconds`; whether it came to hold. (QTest's
// QTRY_ macros return silently from a GoogleTest body, so they must not be used here.)
template<typename Condition>
bool eventually(Condition condition, int milliseconds = 5000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// Runs the event loop until `player` reaches the end of its movie, for as long as its position keeps
// moving: a loaded machine plays slower than real time, and a wait for a fixed total would fail a movie
// that is still playing. Whether the end came before the position stood still for `stillMilliseconds`.
inline bool playsToItsEnd(const QMediaPlayer &player, int stillMilliseconds = 10000)
{
    qint64 position = -1;
    while (player.position() != position) {
        position = player.position();
        if (eventually([&] { return player.mediaStatus() == QMediaPlayer::EndOfMedia; }, stillMilliseconds))
            return true;
    }
    return false;
}

// A PDF document of `pages` A4 pages, each naming its number.
inline QByteArray pdfWithPages(int pages, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageOrientation(orientation);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(page + 1));
    }
    painter.end();
    return bytes;
}

// Writes `bytes` into the resources of the item's document under a free name made from `name`; gives the
// name the file got.
inline QString addResourceFile(const qw::ParagraphItem *item, const QString &name, const QByteArray &bytes)
{
    qw::DocumentResources *resources = qw::ItemResourceFile::resources(item);
    auto pair = resources->newResourceURLs(name);
    if (!pair || !resources->writeDataIntoResources(bytes, *pair).ok())
        return {};
    return QFileInfo(pair->packagePath).fileName();
}

// An open document with a window state and a paragraph view state, and a host over them.
class MediaDocumentTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        window.setDocument(document);
        host.window = &window;
        host.text = &text;
    }

    template<typename Item>
    Item *insertItem(const QString &entity)
    {
        auto *item = document->objectContext()->template insert<Item>(entity);
        item->setParagraph(page()->sortedParagraphs().value(0));
        return item;
    }

    qw::ContentViewState window;
    qw::ParagraphViewState text;
    TestItemHost host;
};

} // namespace mediatest
