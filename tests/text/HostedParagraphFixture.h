/*
 * Puts a paragraph into a text view and lets the queued work run before the test body begins, with
 * the undo steps of building the model cleared. The view works on the controller, and the
 * controller on the paragraph and the view state, so tear-down takes them apart in the reverse
 * order before the model goes.
 */
#pragma once

#include "model/ModelFixture.h"
#include "model/Paragraph.h"
#include "support/MainQueueDrain.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "window/ParagraphViewState.h"

#include <memory>

namespace qw::test {

// A paragraph of text "Hello world" shown in a text view 500 wide, with its controller and view state,
// as a page's paragraph view hosts its items over it.
class HostedParagraphFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        paragraph = makeParagraph(makePage(makeChapter(makeSection(1), 1), 1), 1);
        paragraph->setText(AttributedString(QStringLiteral("Hello world"),
                                            TextAttributes::withFontAndStyle(Font(QStringLiteral("DejaVu Sans"), 12),
                                                                             ParagraphStyle::defaultStyle())));
        undoManager.removeAllActions();
        TextControllerOptions options;
        options.availableWidth = [] { return 500.0; };
        controller = std::make_unique<ParagraphTextController>(paragraph, options);
        view = std::make_unique<ParagraphTextEdit>(controller.get());
        view->resize(500, 400);
        state.setParagraph(paragraph);
        controller->setViewState(&state);
        drainMainQueue();
    }

    void TearDown() override
    {
        // Both must go while state still exists: it is declared last, so plain member destruction
        // would take it first and leave the controller pointing at it.
        view.reset();
        controller.reset();
        ModelFixture::TearDown();
    }

    ParagraphItemHosting &hosting() const { return controller->itemHosting(); }

    Paragraph *paragraph = nullptr;
    std::unique_ptr<ParagraphTextController> controller;
    std::unique_ptr<ParagraphTextEdit> view;
    ParagraphViewState state;
};

} // namespace qw::test
