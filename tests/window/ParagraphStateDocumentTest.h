/*
 * Gives tests a document with a three-level paragraph tree and a side note, and builds paragraph
 * states for it on request. The tree is saved and the undo history emptied before the window's
 * state is connected and loaded. The states that stateOf returns belong to the caller and are
 * loaded already.
 */
#pragma once

#include "WindowTestSupport.h"

#include "model/Note.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewState.h"
#include "window/WindowContentViewState.h"

#include <memory>

// Paragraph 1 of the page with sub-paragraph 1.1 and its sub-paragraph 1.1.1, a side note on paragraph 1,
// and the window's state connected to the document.
class ParagraphStateDocumentTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        top = page()->sortedParagraphs().value(0);
        ASSERT_NE(top, nullptr);
        middle = qw::createSubParagraph(top);
        bottom = qw::createSubParagraph(middle);
        note = document->objectContext()->insert<qw::Note>(qw::EntityName::note);
        note->setParagraph(top);
        note->setRelativeWidth(0.25);
        ASSERT_TRUE(delegate.saveDocument(document));
        // Building the tree may have left undo steps. With them gone and the document saved, tests
        // can expect canUndo and isDocumentEdited to be false.
        undoManager.removeAllActions();
        window.setDocument(document);
        window.loadViewState();
        qw::setContentViewStateOf(document, &window);
    }

    std::unique_ptr<qw::ParagraphViewState> stateOf(qw::Paragraph *paragraph, qw::ParagraphViewState *parent = nullptr)
    {
        auto state = std::make_unique<qw::ParagraphViewState>();
        state->setDocument(document);
        state->setParagraph(paragraph);
        state->setParentState(parent);
        state->loadViewState();
        return state;
    }

    qw::Paragraph *top = nullptr;
    qw::Paragraph *middle = nullptr;
    qw::Paragraph *bottom = nullptr;
    qw::Note *note = nullptr;
    qw::ContentViewState window;
};
