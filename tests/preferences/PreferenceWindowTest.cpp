/*
 * Drives the preference windows through their real widgets and checks what reaches the pane
 * states, the stored defaults and the documents. The fixture opens two documents on one delegate,
 * so a change made for one can be shown to leave the other and the application's own preferences
 * alone. Tests either build a PreferenceView directly, without a document for the application's
 * preferences, or open a whole window through QuirewrightState or a document. They select a tab
 * before they look for its widgets or its state, because a tab's state is made when it is first
 * shown. Several edits wait in that state until the tab is left, the window closes, or the
 * document or application ends, so such tests edit, then trigger that step, then read the stored
 * value.
 */
#include "app/LifecycleTestSupport.h"

#include "app/QuirewrightState.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "preferences/AppFontSelectorState.h"
#include "preferences/ApplicationAppearance.h"
#include "preferences/DocumentStyleSelectorState.h"
#include "preferences/FontPanel.h"
#include "preferences/MiscPreferencesState.h"
#include "preferences/ParagraphStyleSelectorState.h"
#include "preferences/PreferenceView.h"
#include "preferences/PreferenceViewState.h"
#include "window/DocumentBackground.h"
#include "window/FontDialogTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <unicode/locid.h>

#include <functional>

using namespace qw;

namespace {

// Searches all descendants, so buttons on tabs that are not on display count too, and a title used
// on two panes appears twice in the list.
QStringList buttonTitles(const QWidget &widget)
{
    QStringList titles;
    for (const QPushButton *button : widget.findChildren<QPushButton *>())
        titles.append(button->text());
    return titles;
}

QStringList tabLabels(const QWidget &widget)
{
    const auto *tabs = widget.findChild<QTabWidget *>();
    QStringList labels;
    // A widget without a QTabWidget gives an empty list, so a comparison with the expected labels
    // fails instead of dereferencing null.
    for (int index = 0; tabs && index < tabs->count(); ++index)
        labels.append(tabs->tabText(index));
    return labels;
}

// Finds a combo box by accessible name, the name a screen reader would use. It returns nullptr
// when there is none, which tests also use to show that a picker is not offered.
QComboBox *picker(const QWidget &widget, const QString &name)
{
    for (QComboBox *box : widget.findChildren<QComboBox *>()) {
        if (box->accessibleName() == name)
            return box;
    }
    return nullptr;
}

// Takes null so that a window that was never made can be passed straight in. The search covers
// descendants only: a PreferenceView that is itself a top-level widget is not found, which matters
// where preference windows are counted.
PreferenceView *viewIn(const QWidget *window)
{
    return window ? window->findChild<PreferenceView *>() : nullptr;
}

// ICU's default locale, for the pattern examples; set back when the test ends.
class IcuLocale
{
public:
    // The initializer copies the current default before the body replaces it, so the destructor
    // has the earlier locale to put back, also when a test returns early from a failed ASSERT.
    explicit IcuLocale(const char *name) : saved_(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~IcuLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }

private:
    icu::Locale saved_;
};

// A delegate with the defaults registered as at launch (the shared ones while the test runs), and two
// new documents "Thesis" and "Notes" with undo managers as their windows give them.
class PreferenceWindowTest : public lifecycletest::LifecycleTest
{
protected:
    void SetUp() override
    {
        // The defaults are registered and shared before the documents are opened, so that whatever
        // reads them from here on finds registered values.
        userDefaults.registerDefaults(ApplicationDefaults::registrationValues());
        ApplicationDefaults::setShared(&delegate.defaults());
        thesis = openNew(QStringLiteral("Thesis"), thesisUndo);
        notes = openNew(QStringLiteral("Notes"), notesUndo);
    }

    void TearDown() override
    {
        // A test that closes a document itself must set its pointer to null, or to the reopened
        // document, so that this loop closes just the ones still open.
        for (QuirewrightDocument *document : {thesis, notes}) {
            if (document) {
                EXPECT_TRUE(delegate.closeDocument(document));
            }
        }
        // Queued work runs while the shared defaults are still set; they are cleared only after
        // it.
        test::drainMainQueue();
        ApplicationDefaults::setShared(nullptr);
    }

    QuirewrightDocument *openNew(const QString &name, UndoManager &undoManager)
    {
        QuirewrightDocument *document = delegate.newDocument(place(name));
        // ASSERT_NE returns without a value, so it cannot be used in a function that returns a
        // pointer. The failure is recorded here, and null goes back to the caller.
        EXPECT_NE(document, nullptr);
        if (document) {
            // The document is given its manager first and attached to it second. The manager
            // belongs to the fixture, which is why a test can read the action names from
            // thesisUndo.
            document->setUndoManager(&undoManager);
            document->attachUndoManager();
        }
        test::drainMainQueue();
        return document;
    }

    // The document's preference window, opened as "Document Preferences..." does.
    QWidget *documentWindow(QuirewrightDocument &document)
    {
        openDocumentPreferences(document);
        return document.preferenceWindow();
    }

    // Members are destroyed in reverse order, so the undo managers go before the delegate.
    // TearDown has closed the documents that use them by then.
    qw::AppDelegate delegate{settings()};
    UndoManager thesisUndo;
    UndoManager notesUndo;
    QuirewrightDocument *thesis = nullptr;
    QuirewrightDocument *notes = nullptr;
};

TEST_F(PreferenceWindowTest, theApplicationWindowShowsFourTabsWithFontsFirstAndOffersNoApplyToAllPages)
{
    // Made without a document, the view edits the application's preferences; given one, it edits
    // that document's.
    PreferenceView view;
    EXPECT_EQ(tabLabels(view), (QStringList{QStringLiteral("Fonts"), QStringLiteral("Paragraph"), QStringLiteral("Document"),
                                            QStringLiteral("Miscellaneous")}));
    EXPECT_EQ(view.selectedTab(), PreferenceTab::fonts);
    EXPECT_EQ(view.preferenceViewState().isDocumentPreferenceViewState(), false);
    EXPECT_NE(view.preferenceViewState().fontSelectorState(), nullptr);
    EXPECT_EQ(view.preferenceViewState().paragraphStyleSelectorState(), nullptr) << "a tab's state is made when it is shown";

    // The other three tabs are visited before the buttons are searched. Otherwise the missing
    // button could merely mean that its pane had not been shown yet.
    for (const PreferenceTab tab : {PreferenceTab::paragraph, PreferenceTab::document, PreferenceTab::miscellaneous})
        view.selectTab(tab);
    EXPECT_FALSE(buttonTitles(view).contains(QStringLiteral("Apply to All Pages")));
    EXPECT_NE(picker(view, QStringLiteral("Appearance")), nullptr);
}

// The widgets of a window in the order Tab visits them.
QList<QWidget *> focusChain(QWidget *window)
{
    // Qt's focus chain is a ring, so the walk ends when it comes back to the window, which is
    // itself left out of the list. The cap of 1000 ends the loop should the ring never lead back
    // to the window.
    QList<QWidget *> chain;
    for (QWidget *next = window->nextInFocusChain(); next != window && chain.size() < 1000; next = next->nextInFocusChain())
        chain.append(next);
    return chain;
}

TEST_F(PreferenceWindowTest, tabGoesThroughThePaneOnDisplayBeforeRevertAllToDefault)
{
    // The view is made first and put into its window afterwards, as the application does.
    QuirewrightState state;
    state.setPreferenceViewFactory([] { return new PreferenceView(); });
    state.openApplicationPreferences();
    QWidget *window = state.preferenceWindow();
    PreferenceView *view = viewIn(window);
    QWidget *revertAll = nullptr;
    QWidget *firstFontRow = nullptr;
    for (QWidget *widget : view->findChildren<QWidget *>()) {
        if (auto *button = qobject_cast<QPushButton *>(widget); button && button->text() == QStringLiteral("Revert All to Default"))
            revertAll = button;
        // Keeps the match found so far when this widget is not the row, so the loop can go on
        // looking for the button as well.
        firstFontRow = widget->accessibleName() == QStringLiteral("Table of Contents") ? widget : firstFontRow;
    }
    QList<QWidget *> chain = focusChain(window);
    // indexOf gives -1 for a widget that is not in the chain, and -1 would pass the order check
    // below. This line therefore first proves that the row can be reached at all.
    EXPECT_GE(chain.indexOf(firstFontRow), 0);
    EXPECT_LT(chain.indexOf(firstFontRow), chain.indexOf(revertAll));

    view->selectTab(PreferenceTab::miscellaneous);
    // The chain is a snapshot, so it is read again after the tab change to include the pane that
    // has just come on display.
    chain = focusChain(window);
    const qsizetype datePickerPlace = chain.indexOf(picker(*view, QStringLiteral("Date")));
    EXPECT_GE(datePickerPlace, 0);
    EXPECT_LT(datePickerPlace, chain.indexOf(revertAll));
}

TEST_F(PreferenceWindowTest, aDocumentWindowIsTitledByItsPackageOffersApplyToAllPagesAndNoAppearance)
{
    QWidget *window = documentWindow(*thesis);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Thesis Preferences"));
    // 1000 by 800 where that fits; the test screen is smaller, so the window is cut to it.
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
    PreferenceView *view = viewIn(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->preferenceViewState().document(), thesis);

    for (const PreferenceTab tab : {PreferenceTab::paragraph, PreferenceTab::document, PreferenceTab::miscellaneous})
        view->selectTab(tab);
    // The count covers the whole view, so it depends on the tabs visited above: one button on the
    // fonts pane and one on the paragraph pane.
    EXPECT_EQ(buttonTitles(*view).count(QStringLiteral("Apply to All Pages")), 2) << "fonts and paragraph";

    // The font rows, made again for the document, come before the pane's buttons in the tab order.
    const QList<QWidget *> chain = focusChain(window);
    QWidget *lastRow = nullptr;
    QWidget *firstButton = nullptr;
    // The search stays within the fonts pane because the paragraph pane, already visited, has a
    // button with the same title.
    for (QWidget *widget : view->pane(PreferenceTab::fonts)->findChildren<QWidget *>()) {
        lastRow = widget->accessibleName() == QStringLiteral("Table Field") ? widget : lastRow;
        if (auto *button = qobject_cast<QPushButton *>(widget); button && button->text() == QStringLiteral("Apply to All Pages"))
            firstButton = button;
    }
    EXPECT_GE(chain.indexOf(lastRow), 0);
    EXPECT_LT(chain.indexOf(lastRow), chain.indexOf(firstButton));
    EXPECT_EQ(picker(*view, QStringLiteral("Appearance")), nullptr);
    EXPECT_NE(picker(*view, QStringLiteral("Date")), nullptr);
}

TEST_F(PreferenceWindowTest, eachOwnerHasOneWindowThatComesBackWithItsTabAndValues)
{
    QuirewrightState state;
    state.setPreferenceViewFactory([] { return new PreferenceView(); });
    state.openApplicationPreferences();
    // The second call must reuse the window of the first. That is proved further down, where a
    // second application window would raise the count of visible windows to four.
    state.openApplicationPreferences();
    EXPECT_NE(state.preferenceWindow(), nullptr);

    QWidget *first = documentWindow(*thesis);
    EXPECT_EQ(documentWindow(*thesis), first);
    QWidget *second = documentWindow(*notes);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Notes Preferences"));
    // Three windows are expected: one for the application, one for Thesis and one for Notes. Only
    // visible ones count, so a closed window that still exists does not disturb the result.
    int preferenceWindows = 0;
    for (const QWidget *window : QApplication::topLevelWidgets())
        preferenceWindows += viewIn(window) && window->isVisible() ? 1 : 0;
    EXPECT_EQ(preferenceWindows, 3);

    PreferenceView *view = viewIn(first);
    view->selectTab(PreferenceTab::paragraph);
    ParagraphStyleSelectorState *paragraph = view->preferenceViewState().paragraphStyleSelectorState();
    ASSERT_NE(paragraph, nullptr);
    // Changes the pane's state only. The document still reports true on the next line, which shows
    // that the write waits for the pane to disappear.
    paragraph->setTextLines(false);
    EXPECT_TRUE(thesis->documentDefaults()->textLines()) << "written when the pane disappears";
    // Closing the window makes the pane disappear, and that stores the change in Thesis under one
    // named undo action. The checks that follow show that neither Notes nor the application's
    // defaults took it over.
    first->close();
    EXPECT_FALSE(thesis->documentDefaults()->textLines());
    EXPECT_EQ(thesisUndo.undoActionName(), QStringLiteral("Change Paragraph Style"));
    EXPECT_TRUE(notes->documentDefaults()->textLines());
    EXPECT_TRUE(delegate.defaults().userDefaults().boolForKey(DefaultsKey::textLines));

    // Closing only hid the window: the same widget comes back with the same view, still on the
    // paragraph tab and with the changed value.
    EXPECT_EQ(documentWindow(*thesis), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(viewIn(first), view);
    EXPECT_EQ(view->selectedTab(), PreferenceTab::paragraph);
    EXPECT_FALSE(view->preferenceViewState().paragraphStyleSelectorState()->values().textLines);
}

TEST_F(PreferenceWindowTest, leavingATabSavesItsPaneAndLookingWritesNothing)
{
    // Pending writes are flushed first, because the keys are read from the file by a separate
    // QSettings object. Only values really written appear there, not registered defaults.
    const auto storedKeys = [this] {
        userDefaults.sync();
        return QSettings(place(QStringLiteral("preferences.ini")), QSettings::IniFormat).allKeys();
    };
    // Taken before the view is made, so that a write during its construction would show up as
    // well.
    const QStringList keysBefore = storedKeys();
    PreferenceView view;
    // The view starts on fonts, so ending there again means that all four panes have been both
    // shown and left once.
    for (const PreferenceTab tab : {PreferenceTab::paragraph, PreferenceTab::document, PreferenceTab::miscellaneous,
                                    PreferenceTab::fonts})
        view.selectTab(tab);
    EXPECT_EQ(storedKeys(), keysBefore);

    view.selectTab(PreferenceTab::document);
    view.preferenceViewState().documentStyleSelectorState()->setChosen(BackgroundChoice::texture2, true);
    // Asks for a persisted value because a plain read could be answered by a registered default.
    // The choice must still be held in the pane's state at this point.
    EXPECT_FALSE(userDefaults.isPersisted(DefaultsKey::backgroundImageName));
    view.selectTab(PreferenceTab::miscellaneous);
    // Leaving the tab stores the choice as two values: texture2 becomes the image name paper2, and
    // the flag for the standard background is turned off.
    EXPECT_EQ(userDefaults.stringForKey(DefaultsKey::backgroundImageName), QStringLiteral("paper2"));
    EXPECT_FALSE(userDefaults.boolForKey(DefaultsKey::backgroundStandard));
}

// Each texture's thumbnail shows the image the window tiles with that choice.
TEST_F(PreferenceWindowTest, textureThumbnailsShowTheTilesTheWindowPaints)
{
    PreferenceView view;
    view.selectTab(PreferenceTab::document);
    for (const QString &name : DocumentBackground::textureNames()) {
        const QLabel *thumbnail = nullptr;
        // The checkbox carries the texture's name as its accessible name, and the thumbnail is the
        // label under the same parent, so the label is reached through the box.
        for (const QCheckBox *box : view.findChildren<QCheckBox *>()) {
            if (box->accessibleName() == name)
                thumbnail = box->parentWidget()->findChild<QLabel *>();
        }
        ASSERT_NE(thumbnail, nullptr) << name.toStdString();
        const QImage shown = thumbnail->pixmap().toImage();
        // The tile is scaled to the thumbnail's own size, so that the same coordinates point to
        // the same part of the image in both.
        const QImage tile = DocumentBackground::texture(name).scaled(shown.size()).toImage();
        ASSERT_FALSE(tile.isNull()) << name.toStdString();
        // One pixel in the middle is compared, for example (20, 15) in a 40 by 30 thumbnail. The
        // test thus tells textures apart only by their colour at that spot.
        const QPoint middle(shown.width() / 2, shown.height() / 2);
        EXPECT_EQ(shown.pixelColor(middle), tile.pixelColor(middle)) << name.toStdString();
    }
}

// Both preference windows close with Ctrl+W, as the document windows do; the pane on display is saved as
// when the window's close button is used.
TEST_F(PreferenceWindowTest, ctrlWClosesEitherPreferenceWindowAndSavesItsPane)
{
    QuirewrightState state;
    state.setPreferenceViewFactory([] { return new PreferenceView(); });
    state.openApplicationPreferences();
    QWidget *documentPreferences = documentWindow(*thesis);
    PreferenceView *view = viewIn(documentPreferences);
    view->selectTab(PreferenceTab::paragraph);
    view->preferenceViewState().paragraphStyleSelectorState()->setTextLines(false);

    for (QWidget *window : {state.preferenceWindow(), documentPreferences}) {
        ASSERT_NE(window, nullptr);
        // A window's shortcuts respond only while it is the active window, so each one is
        // activated before the key is sent.
        QApplication::setActiveWindow(window);
        // Makes sure that the window was open before the key press; otherwise the check after it
        // would pass for a window that had never been shown.
        ASSERT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
    }
    // Only the document's pane had a pending edit, so this shows that the shortcut saves the pane
    // in the same way as closing by the button.
    EXPECT_FALSE(thesis->documentDefaults()->textLines());
}

TEST_F(PreferenceWindowTest, closingADocumentSavesItsOpenPreferencesIntoItFirst)
{
    PreferenceView *view = viewIn(documentWindow(*thesis));
    view->selectTab(PreferenceTab::miscellaneous);
    view->preferenceViewState().miscPreferencesState()->setTimeFormatTemplate(QStringLiteral("h:m"));
    // The path is copied while the document is still open, since it is needed for reopening after
    // the pointer has been given up.
    const QString package = thesis->packagePath();
    // Neither the tab nor the window is left beforehand, so closing the document has to save the
    // pending time format by itself.
    EXPECT_TRUE(delegate.closeDocument(thesis));
    // Cleared at once: if reopening fails and the test stops there, TearDown must not be left with
    // the closed document.
    thesis = nullptr;
    test::drainMainQueue();

    // Reading the value from a document opened anew from its package proves that it was saved to
    // disk and not just kept in memory. TearDown closes this new document.
    thesis = delegate.openDocument(package);
    ASSERT_NE(thesis, nullptr);
    EXPECT_EQ(thesis->documentDefaults()->timeFormatTemplate(), QStringLiteral("h:m"));
}

TEST_F(PreferenceWindowTest, quittingSavesTheApplicationPreferencesOnDisplay)
{
    QuirewrightState state;
    delegate.setQuirewrightState(&state);
    state.setPreferenceViewFactory([] { return new PreferenceView(); });
    state.openApplicationPreferences();
    PreferenceView *view = viewIn(state.preferenceWindow());
    view->selectTab(PreferenceTab::paragraph);
    view->preferenceViewState().paragraphStyleSelectorState()->setTextLineColor(TextLineColor::blue);

    // Quitting happens with the edited pane still on display, so the pending colour must be saved
    // on this path too; blue is stored as 1.
    EXPECT_TRUE(delegate.applicationShouldTerminate());
    // Both documents are given up after quitting, so that TearDown does not close them a second
    // time.
    thesis = notes = nullptr;
    EXPECT_EQ(userDefaults.integerForKey(DefaultsKey::textLineColor), 1);
    // The state is local to this test while the delegate belongs to the fixture and lives longer,
    // so the delegate's pointer is cleared before the state goes.
    delegate.setQuirewrightState(nullptr);
}

TEST_F(PreferenceWindowTest, revertAllToDefaultResetsTheAppearanceOnlyInTheApplicationWindow)
{
    struct Case
    {
        QuirewrightDocument *document;
        qint64 appearanceAfterRevert;
    };
    // With Thesis, the dark scheme stored as 2 survives the revert, because the appearance belongs
    // to the application. Without a document the same button brings it back to 0, the system's
    // scheme.
    for (const Case &c : {Case{thesis, 2}, Case{nullptr, 0}}) {
        // Set again for each case, so that both start from a value that differs from the default.
        userDefaults.setValue(DefaultsKey::colorScheme, 2);
        PreferenceView view(c.document);
        view.selectTab(PreferenceTab::miscellaneous);
        MiscPreferencesState *misc = view.preferenceViewState().miscPreferencesState();
        // Gives the revert something to undo in both cases: the pattern must return to d.M.yyyy
        // whether or not the appearance is reset.
        misc->setDateFormatTemplate(QStringLiteral("yyyy-MM-dd"));
        for (QPushButton *button : view.findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Revert All to Default"))
                button->click();
        }
        EXPECT_EQ(misc->dateFormatTemplate(), QStringLiteral("d.M.yyyy"));
        EXPECT_EQ(userDefaults.integerForKey(DefaultsKey::colorScheme), c.appearanceAfterRevert) << bool(c.document);
    }
}

TEST_F(PreferenceWindowTest, theDateAndTimeListsShowTheExampleMomentInEachPattern)
{
    // The patterns with names, such as "5. Mar 2021" and "Friday", depend on the language. The
    // locale is set before the view is made, so the lists are filled in English on any machine.
    const IcuLocale english("en_US");
    PreferenceView view;
    view.selectTab(PreferenceTab::miscellaneous);
    const auto entries = [&view](const QString &name) {
        QStringList texts;
        const QComboBox *box = picker(view, name);
        for (int index = 0; box && index < box->count(); ++index)
            texts.append(box->itemText(index));
        return texts;
    };
    // The example moment is 5 March 2021, 10:08:06. It tells padded from unpadded patterns: the
    // day and month give 5.3. or 05.03., and the minute gives 10:08 or 10:8.
    EXPECT_EQ(entries(QStringLiteral("Date")).join(QStringLiteral("; ")),
              QStringLiteral("none; 5.3.2021; 5.3.21; 05.03.2021; 2021-03-05; 05/03/2021; 5/3/21; 5. Mar 2021; "
                             "5. March 2021; Fri, 5.3.21; Friday, 5. March 2021"));
    EXPECT_EQ(entries(QStringLiteral("Time")).join(QStringLiteral("; ")),
              QStringLiteral("none; 10:08; 10:08:06; 10:8; 10:8:6"));
    EXPECT_EQ(picker(view, QStringLiteral("Time"))->currentText(), QStringLiteral("10:08"));

    // A template that is none of the list's patterns shows no entry and stays as it is.
    MiscPreferencesState *misc = view.preferenceViewState().miscPreferencesState();
    // This pattern would read "Mar 2021", which is not among the entries above, so the box has no
    // current item and its index is -1.
    misc->setDateFormatTemplate(QStringLiteral("MMM yyyy"));
    EXPECT_EQ(picker(view, QStringLiteral("Date"))->currentIndex(), -1);
    misc->setDateFormatTemplate(QString());
    EXPECT_EQ(picker(view, QStringLiteral("Date"))->currentText(), QStringLiteral("none"));
}

TEST_F(PreferenceWindowTest, eachFontRowIsDrawnInItsFontAndNamesItsSize)
{
    // Fonts is the tab a new view starts on, so its rows can be searched without selecting it.
    PreferenceView view;
    QLabel *paragraphText = nullptr;
    QLabel *tableOfContents = nullptr;
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Paragraph Text"))
            paragraphText = label;
        if (label->text() == QStringLiteral("Table of Contents"))
            tableOfContents = label;
    }
    ASSERT_NE(paragraphText, nullptr);
    ASSERT_NE(tableOfContents, nullptr);
    EXPECT_TRUE(paragraphText->toolTip().endsWith(QStringLiteral(", size: 10.0"))) << paragraphText->toolTip().toStdString();
    EXPECT_EQ(tableOfContents->font(), Font::systemFont(15, FontWeight::semibold).toQFont());

    const Font chosen(QStringLiteral("DejaVu Serif"), 20);
    // The selectors are indexed by FontRow, so their order must match the enumeration; another
    // order would change the font of a different row.
    view.preferenceViewState().fontSelectorState()->fontSelectors()[int(FontRow::tocTitle)]->changeFont(chosen);
    EXPECT_EQ(tableOfContents->font(), chosen.toQFont()) << "a chosen font shows at once";

    // The font dialog shows a row's system font as the family it stands for, at the row's size and weight.
    FontPanel::shared().setTarget(view.preferenceViewState().fontSelectorState()->fontSelectors()[int(FontRow::pageTitle)]);
    const QFont shown = FontPanel::shared().dialog()->currentFont();
    // A system font may be named by an alias, so QFontInfo resolves it to the family actually used
    // before the comparison with the dialog.
    EXPECT_EQ(shown.family(), QFontInfo(Font::systemFont(12).toQFont()).family());
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 12);
    // Anything from DemiBold upwards is accepted, since the dialog can only offer the weights that
    // the installed family has.
    EXPECT_GE(shown.weight(), QFont::DemiBold);
    EXPECT_FALSE(shown.italic());
    EXPECT_EQ(FontPanel::shared().dialog()->currentFont().stretch(), shown.stretch());
    EXPECT_FALSE(shown.styleName().contains(QStringLiteral("Oblique"))) << shown.styleName().toStdString();
    // The panel is shared and the row belongs to this test's view, so the panel lets go of the row
    // before the view is destroyed.
    FontPanel::shared().setTarget(nullptr);
}

// Families alone, picked one after another in the font dialog, leave the row its weight and slant: also
// from a family with a regular style only, after which the dialog left to itself took the next family's
// first listed style, an italic one.
TEST_F(PreferenceWindowTest, theFontDialogsFamiliesAloneKeepTheRowsWeightAndSlant)
{
    PreferenceView view;
    FontSelectorElement *row = view.preferenceViewState().fontSelectorState()->fontSelectors()[int(FontRow::tocTitle)];
    // The row starts out bold and upright, so both the weight and the slant can be seen to survive
    // the two family changes.
    row->changeFont(Font(QStringLiteral("DejaVu Sans"), 14, FontWeight::bold));
    FontPanel::shared().setTarget(row);
    FontDialog &dialog = *FontPanel::shared().dialog();
    // The order matters: the family with only a regular style comes first, so that the bold weight
    // must be restored when the second family is picked.
    for (const QString &family : {QStringLiteral("DejaVu Math TeX Gyre"), QStringLiteral("DejaVu Serif")})
        ASSERT_TRUE(test::clickInFontDialog(dialog, family)) << family.toStdString();
    EXPECT_EQ(row->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(row->font().weight(), FontWeight::bold);
    EXPECT_FALSE(row->font().isItalic());
    FontPanel::shared().setTarget(nullptr);
}

TEST_F(PreferenceWindowTest, theSampleParagraphFollowsTheLineSpacingAndAlignmentAtOnce)
{
    PreferenceView view;
    view.selectTab(PreferenceTab::paragraph);
    // Slider and sample are looked up by type alone, which gives the first of each in the view, so
    // the paragraph pane is the one selected beforehand.
    auto *slider = view.findChild<QSlider *>();
    auto *sample = view.findChild<QTextEdit *>();
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 30);

    slider->setValue(12);
    QRadioButton *trailing = nullptr;
    for (QRadioButton *button : view.findChildren<QRadioButton *>())
        trailing = button->accessibleName() == QStringLiteral("Alignment Trailing") ? button : trailing;
    ASSERT_NE(trailing, nullptr);
    trailing->click();
    // Read only after both changes, so one format must carry the spacing and the alignment
    // together. The second change must not drop the first.
    const QTextBlockFormat format = sample->document()->firstBlock().blockFormat();
    EXPECT_DOUBLE_EQ(format.lineHeight(), 12);
    EXPECT_EQ(format.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    // The mask removes vertical flags, which may be set in the same value and would otherwise
    // break the comparison.
    EXPECT_EQ(format.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(view.preferenceViewState().paragraphStyleSelectorState()->values().lineSpacing, 12);

    // The revert goes through the state, not the widgets, so this also checks the way back: the
    // slider moves from 12 to 3 and the radio button loses its mark.
    view.preferenceViewState().paragraphStyleSelectorState()->revertToDefault();
    EXPECT_EQ(slider->value(), 3);
    EXPECT_FALSE(trailing->isChecked());
}

// The sample shows the style at its size from its first line: the wheel, with Ctrl or without, neither
// scrolls nor zooms it.
TEST_F(PreferenceWindowTest, theSampleParagraphTakesNoWheel)
{
    PreferenceView view;
    view.selectTab(PreferenceTab::paragraph);
    view.resize(1000, 800);
    view.show();
    auto *sample = view.findChild<QTextEdit *>();
    ASSERT_NE(sample, nullptr);
    // The scroll bar stays at 0 in any case when there is nothing to scroll, so the test means
    // something only if the text is taller than its frame.
    ASSERT_GT(sample->verticalScrollBar()->maximum(), 0) << "the sample fits its frame: nothing to scroll";
    const qreal styleSize = sample->font().pointSizeF();
    QWidget *viewport = sample->viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        // Qt counts 120 for one notch of a common wheel, so -360 is three notches downwards,
        // enough to move or zoom a text edit that accepts the wheel. The event goes to the
        // viewport, where a scroll area receives its wheel input.
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -360), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_EQ(sample->verticalScrollBar()->value(), 0) << "with modifiers " << int(modifiers);
        EXPECT_EQ(sample->font().pointSizeF(), styleSize) << "with modifiers " << int(modifiers);
    }
}

TEST_F(PreferenceWindowTest, theAppearanceAppliesToTheWholeApplicationAtOnce)
{
    // The style and window colour are noted before the appearance object exists, so that the
    // system scheme can be compared with the untouched start.
    const QString startStyle = QApplication::style()->name();
    const QColor startWindow = QApplication::palette().color(QPalette::Window);
    {
        // The appearance and the pane state are not given each other: both work on the
        // application's defaults, and a scheme set in the state must reach the appearance without
        // a further call.
        ApplicationAppearance appearance(userDefaults);
        MiscPreferencesState state(&delegate.defaults());
        state.setColorScheme(SelectedColorScheme::dark);
        EXPECT_EQ(appearance.appliedScheme(), SelectedColorScheme::dark);
        EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
        // The exact palette is left open; a lightness below one half counts as dark and above it
        // as light.
        EXPECT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
        state.setColorScheme(SelectedColorScheme::light);
        EXPECT_GT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.5);
        // Going back to the system scheme must restore both the style and the palette, which also
        // leaves the application as it was for the tests that follow.
        state.setColorScheme(SelectedColorScheme::system);
        EXPECT_EQ(QApplication::style()->name(), startStyle);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), startWindow);
    }
}

// Each group of choices is one Tab stop, its chosen button, from which the arrow keys move the choice.
TEST_F(PreferenceWindowTest, theParagraphChoicesAreReachedAndChangedFromTheKeyboard)
{
    PreferenceView view;
    view.selectTab(PreferenceTab::paragraph);
    ParagraphStyleSelectorState *state = view.preferenceViewState().paragraphStyleSelectorState();
    // Both choices are set to a value that has another one after it, so that the Right key has
    // somewhere to go: center to trailing, and black to custom.
    state->setTextAlignment(ParagraphAlignment::center);
    state->setTextLineColor(TextLineColor::black);
    view.show();
    // Keyboard focus is given only in an active window; without the wait, the Tab presses below
    // could come before the window is ready.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // A control by its accessible name, or a button by its title.
    const auto named = [&view](const QString &name) -> QWidget * {
        for (QWidget *widget : view.findChildren<QWidget *>()) {
            // The cast gives null for widgets that are not buttons, and these are then matched by
            // accessible name alone.
            const auto *button = qobject_cast<QAbstractButton *>(widget);
            if (widget->accessibleName() == name || (button && button->text() == name))
                return widget;
        }
        return nullptr;
    };
    // Describes one step of keyboard use: the control to start from, the button that Tab must
    // reach, and a check, run after the Right key, that the state has taken the next choice.
    struct Group
    {
        QString before;
        QString chosen;
        std::function<bool()> movedOn;
    };
    const Group groups[] = {
        {QStringLiteral("Line Spacing"), QStringLiteral("Alignment Center"),
         [state] { return state->values().textAlignment == ParagraphAlignment::trailing; }},
        {QStringLiteral("Draw Text Lines"), QStringLiteral("Text Line Color black"),
         [state] { return state->values().textLineColor == TextLineColor::custom; }},
    };
    for (const Group &group : groups) {
        QWidget *before = named(group.before);
        ASSERT_NE(before, nullptr) << group.before.toStdString();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // Tab must land on the chosen button and not on the first of its group; for the alignment
        // that is Center, reached from Line Spacing.
        EXPECT_EQ(focus, named(group.chosen)) << "Tab from " << group.before.toStdString() << " reached "
                                              << (focus ? focus->accessibleName().toStdString() : "nothing");
        QTest::keyClick(focus, Qt::Key_Right);
        EXPECT_TRUE(group.movedOn()) << "Right did not choose the next of " << group.chosen.toStdString();
    }
}

} // namespace
