#pragma once

#include "window/WindowTestSupport.h"

#include "model/Figure.h"
#include "window/ContentViewState.h"
#include "window/ParagraphItemHost.h"
#include "window/ParagraphItemViewState.h"
#include "window/ParagraphViewState.h"

#include <QWidget>

namespace mediatest {

// A host that places frames as a text would (never left of x = 0) and moves a widget there when it has
// one; it counts placements.
class TestItemHost : public QObject, public qw::ParagraphItemHost
{
public:
    QObject *lifetime() override { return this; }
    QRectF minExclusionPathRect() const override { return frame; }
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
    int placements = 0;
    QWidget *view = nullptr;
    qw::ContentViewState *window = nullptr;
    qw::ParagraphViewState *text = nullptr;
    qw::ParagraphItemViewState *state = nullptr;
};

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
