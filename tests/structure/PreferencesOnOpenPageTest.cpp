/*
 * Saves one preference at a time while a page is open and checks that the widgets already on
 * screen show it. The fixture puts the document's page in a ContentView. Each ShownSetting pairs a
 * change, written through a preference tab's state, with a reader that takes the shown value from
 * the page as a string. The parameterized test runs the change, then settle(), then the reader,
 * and compares the paragraph view's pointer from before and after to rule out a rebuild. Without
 * settle() in between, work still queued by the change would not have reached the widgets.
 */
#include "window/WindowTestSupport.h"
#include "window/TestAppearance.h"

#include "model/DocumentProperties.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DesignAssets.h"
#include "platform/UserDefaults.h"
#include "preferences/AppFontSelectorState.h"
#include "preferences/DocumentStyleSelectorState.h"
#include "preferences/FontSelectorElement.h"
#include "preferences/ParagraphStyleSelectorState.h"
#include "structure/NoteView.h"
#include "structure/PageTitleField.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphTitleField.h"
#include "structure/ParagraphView.h"
#include "support/MainQueueDrain.h"
#include "text/ParagraphTextEdit.h"
#include "window/ContentPage.h"
#include "window/ContentView.h"
#include "window/ContentViewState.h"
#include "window/DocumentBackground.h"

#include <QApplication>
#include <QEvent>

#include <functional>
#include <ostream>

using namespace qw;

namespace {

// The font cases compare only the family, so the size does not affect their result.
const Font times17 = Font(QStringLiteral("Times"), 17);

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject
{
public:
    // One counter can watch several widgets; their paints add up in a single total.
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The base implementation returns false, so the event still reaches the widget and it
        // really paints.
        return QObject::eventFilter(watched, event);
    }
};

// The new document's page shown in a window, its paragraph open with a side note, in the dark appearance;
// the preference windows' states edit the document's settings or the application preferences.
class PreferencesOnOpenPageTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        WindowDocumentTest::SetUp();
        // tabState() hands this same object to the preference states, so the shared defaults and
        // the states work on one store.
        ApplicationDefaults::setShared(&delegate.defaults());
        // The two custom colour cases set only the Dark colours, so they depend on the appearance
        // chosen here.
        appearance_.use(2);
        registerPageViews();
        // On an empty list value(0) gives null, which the next check reports.
        paragraph = page()->sortedParagraphs().value(0);
        ASSERT_NE(paragraph, nullptr);
        ASSERT_NE(createNoteForParagraph(paragraph), nullptr);
        view = std::make_unique<ContentView>(document);
        // The open state is kept by uuid and is set before the page is displayed, so the page is
        // built with the paragraph already open.
        view->contentViewState()->paragraphDisplayStates().insert(paragraph->uuid(), true);
        // settle() does not wait for time to pass, so an animated change could still be under way
        // when a value is read.
        view->contentPage()->setAnimated(false);
        view->resize(1000, 800);
        view->show();
        settle();
        document->pageController()->setDisplayedObjectID(page()->id());
        settle();
        // A fatal failure in SetUp keeps the test body from running, so the body can use both of
        // these without checking for null.
        ASSERT_NE(paragraphView(), nullptr);
        ASSERT_NE(noteEdit(), nullptr);
    }

    void TearDown() override
    {
        // The view was built on the document, so it is destroyed before the document closes. After
        // a SetUp that failed early it is still null, and reset() does nothing.
        view.reset();
        closeDocument();
        ApplicationDefaults::setShared(nullptr);
    }

public:
    // Drains the main queue again after the events, because handling them can queue more work.
    // This is a fixed sequence, not a loop until everything is idle.
    static void settle()
    {
        test::drainMainQueue();
        QCoreApplication::processEvents();
        test::drainMainQueue();
    }

    ParagraphView *paragraphView() const { return view->findChild<ParagraphView *>(); }
    ParagraphTextEdit *noteEdit() const
    {
        const NoteView *note = view->findChild<NoteView *>();
        return note ? note->textEdit() : nullptr;
    }
    // Finds the paragraph's own editor by excluding the note's, which is also a ParagraphTextEdit.
    // This is unambiguous only while a single paragraph is open.
    ParagraphTextEdit *textEdit() const
    {
        for (ParagraphTextEdit *edit : view->findChildren<ParagraphTextEdit *>()) {
            if (edit != noteEdit())
                return edit;
        }
        return nullptr;
    }
    // Like pageTitleFamily(), this dereferences the found field directly, so the page must be on
    // display.
    QString paragraphTitleFamily() const { return view->findChild<ParagraphTitleField *>()->font().family(); }
    QString pageTitleFamily() const { return view->findChild<PageTitleField *>()->font().family(); }
    QColor shownBackground() const { return DocumentBackground::shownColor(view->contentViewState()); }

    // A preference window's tab state, as the document's preference window or (without `forDocument`) the
    // application's makes it.
    template<typename State>
    std::unique_ptr<State> tabState(bool forDocument = true)
    {
        auto state = std::make_unique<State>(&delegate.defaults());
        if (forDocument) {
            // The document's present values are loaded before the caller changes any. Without a
            // document the state knows only the defaults it was constructed with.
            state->setDocument(document);
            state->loadFromDocument(*document);
        }
        return state;
    }

    void changeFont(FontRow row, bool forDocument = true)
    {
        auto fonts = tabState<AppFontSelectorState>(forDocument);
        // The row's numeric value is the index, so the order of FontRow must match that of
        // fontSelectors().
        fonts->fontSelectors()[size_t(row)]->changeFont(times17);
        fonts->save();
    }

    // The document's settings lose their value of `key`: reads fall back on the application preferences.
    void dropStoredSetting(const QString &key)
    {
        document->documentDefaults()->documentProperties()->setValue(key, QVariant());
        settle();
    }

protected:
    Paragraph *paragraph = nullptr;
    std::unique_ptr<ContentView> view;
    test::TestAppearance appearance_{userDefaults};
};

// One preference changed while the page shows it: how the preference window writes it, and what a widget
// of the page shows of it.
struct ShownSetting
{
    const char *name;
    // Both functions receive the fixture as an argument because the table is built before any
    // fixture exists. They call it from outside the class, so the helpers they use are public.
    std::function<void(PreferencesOnOpenPageTest &)> change;
    std::function<QString(PreferencesOnOpenPageTest &)> shown;
    QString expected;
};

// GoogleTest finds this by its name and prints the case's name instead of the struct's raw bytes.
void PrintTo(const ShownSetting &setting, std::ostream *out)
{
    *out << setting.name;
}

class EverySetting : public PreferencesOnOpenPageTest, public testing::WithParamInterface<ShownSetting>
{
};

// The widget shows the new value without the page being shown anew, and the text and the note are painted
// again (their ruled lines and the paper under them come from the settings).
TEST_P(EverySetting, ShowsOnTheOpenPageAtOnce)
{
    const ShownSetting &setting = GetParam();
    ASSERT_NE(setting.shown(*this).toStdString(), setting.expected.toStdString()) << "the case starts from another value";
    PaintCounter paints;
    // A scroll area receives the paint events for its contents on its viewport, so the filter is
    // installed there and not on the edit.
    paints.watch(textEdit()->viewport());
    paints.watch(noteEdit()->viewport());
    const ParagraphView *shownParagraph = paragraphView();

    setting.change(*this);
    settle();
    EXPECT_EQ(setting.shown(*this).toStdString(), setting.expected.toStdString());
    EXPECT_EQ(paragraphView(), shownParagraph) << "the page was not built again";
    EXPECT_GT(paints.paints, 0) << "the text and the note are painted again";
}

const ShownSetting everySetting[] = {
    {"FontsParagraphText", [](auto &test) { test.changeFont(FontRow::paragraphText); },
     [](auto &test) { return test.textEdit()->document()->defaultFont().family(); }, QStringLiteral("Times")},
    {"FontsParagraphTextOfTheNote", [](auto &test) { test.changeFont(FontRow::paragraphText); },
     [](auto &test) { return test.noteEdit()->document()->defaultFont().family(); }, QStringLiteral("Times")},
    {"FontsPageTitle", [](auto &test) { test.changeFont(FontRow::pageTitle); },
     [](auto &test) { return test.pageTitleFamily(); }, QStringLiteral("Times")},
    {"FontsParagraphTitle", [](auto &test) { test.changeFont(FontRow::paragraphTitle); },
     [](auto &test) { return test.paragraphTitleFamily(); }, QStringLiteral("Times")},
    {"ParagraphLineColorOfTheText",
     [](auto &test) {
         auto paragraphTab = test.template tabState<ParagraphStyleSelectorState>();
         paragraphTab->setTextLineColor(TextLineColor::blue);
         paragraphTab->save();
     },
     [](auto &test) { return test.textEdit()->textLineColor().name(QColor::HexArgb); },
     DesignAssets::blueLineColor().toQColor().name(QColor::HexArgb)},
    {"ParagraphCustomLineColorOfTheNote",
     [](auto &test) {
         auto paragraphTab = test.template tabState<ParagraphStyleSelectorState>();
         paragraphTab->setTextLineColor(TextLineColor::custom);
         // Expected as #ff00ff00 in alpha, red, green, blue order: opaque, with only green at
         // full.
         paragraphTab->setCustomTextLineColorDark(Color(0, 1, 0));
         paragraphTab->save();
     },
     [](auto &test) { return test.noteEdit()->textLineColor().name(QColor::HexArgb); }, QStringLiteral("#ff00ff00")},
    {"DocumentCustomBackgroundColor",
     [](auto &test) {
         auto documentTab = test.template tabState<DocumentStyleSelectorState>();
         documentTab->setChosen(BackgroundChoice::customColor, true);
         // 0.2 * 255 = 51 = 0x33 and 0.4 * 255 = 102 = 0x66, hence #330066.
         documentTab->setDocBackgroundColorDark(Color(0.2, 0, 0.4));
         documentTab->save();
     },
     [](auto &test) { return test.shownBackground().name(); },
     QStringLiteral("#330066")},
    // The application's preference window changes what a document without a value of its own falls back on.
    {"ApplicationParagraphTitleFontOfADocumentWithoutOne",
     [](auto &test) {
         // The document's own font has to go first, or it would hide the one saved for the
         // application.
         test.dropStoredSetting(DefaultsKey::paragraphTitleFont);
         test.changeFont(FontRow::paragraphTitle, false);
     },
     [](auto &test) { return test.paragraphTitleFamily(); }, QStringLiteral("Times")},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(PreferenceWindows, EverySetting, testing::ValuesIn(everySetting),
                         [](const testing::TestParamInfo<ShownSetting> &info) { return std::string(info.param.name); });

} // namespace
