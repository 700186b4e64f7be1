#pragma once

#include "CommandTestSupport.h"
#include "support/OutlineBuilder.h"

#include "app/FocusedValueRegistry.h"
#include "commands/FocusTracker.h"
#include "lists/DynamicPages.h"
#include "window/ContentView.h"
#include "model/PageController.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace commandtest {

// A new document in its window, whose outline a test builds with the OutlineBuilder helpers and whose
// focused values it sets directly, as the structure views publish them: a holder widget in the window
// publishes the values, and a field inside it takes the keyboard focus.
class OutlineCommandTest : public CommandTest
{
protected:
    void SetUp() override
    {
        // The window's generated pages, the table of contents among them, as the application has them.
        qw::QuirewrightDocument::setDynamicPagesMaker(qw::makeDynamicPages);
        // The window's content view, with its page area, side pane and zoom.
        qw::DocumentWindow::setContentMaker(qw::ContentView::make);
        launch();
        user.answerPanel(place(QStringLiteral("Outline")));
        ASSERT_TRUE(trigger(qw::commandIds::newDocument));
        document = frontmost();
        ASSERT_NE(document, nullptr);
        window = app.windowForDocument(document);
        ASSERT_NE(window, nullptr);
        context = document->objectContext();
        ASSERT_NE(context, nullptr);
        QApplication::setActiveWindow(window);
        settle();
    }

    void TearDown() override
    {
        qw::QuirewrightDocument::setDynamicPagesMaker({});
        qw::DocumentWindow::setContentMaker({});
    }

    // Publishes `values` as the values at the keyboard focus; empty values leave nothing focused.
    void focus(const qw::FocusedValues &values)
    {
        if (!holder) {
            holder = new QWidget(window->content());
            field = new QLineEdit(holder);
        }
        qw::FocusedValueRegistry::shared().publish(holder, values);
        field->setFocus();
        settle();
    }

    // Focused values with the given objects set and everything else absent.
    static qw::FocusedValues focusedOn(qw::Section *section, qw::Chapter *chapter = nullptr, qw::Page *page = nullptr,
                                       qw::Paragraph *paragraph = nullptr)
    {
        qw::FocusedValues values;
        values.focusedSection = section;
        values.focusedChapter = chapter;
        values.focusedPage = page;
        values.focusedParagraph = paragraph;
        return values;
    }
    static qw::FocusedValues focusedOn(qw::Chapter *chapter) { return focusedOn(nullptr, chapter); }
    static qw::FocusedValues focusedOn(qw::Page *page) { return focusedOn(nullptr, nullptr, page); }
    static qw::FocusedValues focusedOn(qw::Paragraph *paragraph) { return focusedOn(nullptr, nullptr, nullptr, paragraph); }

    // Sort numbers in order, for comparing a container's children with a table.
    template<typename T, typename Number>
    static std::vector<double> numbers(const QList<T *> &objects, Number number)
    {
        std::vector<double> result;
        for (const T *object : objects)
            result.push_back((object->*number)());
        return result;
    }

    static bool allDistinct(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return std::adjacent_find(values.begin(), values.end()) == values.end();
    }

    qw::QuirewrightDocument *document = nullptr;
    qw::DocumentWindow *window = nullptr;
    qw::ObjectContext *context = nullptr;
    QWidget *holder = nullptr;
    QLineEdit *field = nullptr;
};

} // namespace commandtest
