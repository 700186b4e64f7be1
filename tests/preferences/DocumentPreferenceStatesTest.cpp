/*
 * Drives the preference states in document mode, where setDocument and loadFromDocument connect a
 * state to one document and its saves go into that document's settings as undoable steps. Applying
 * to all pages also restyles the texts of paragraphs and notes, within the same step as the
 * setting. A view state groups the registered states, reverts them together and saves them when
 * the watched window closes. The tests check what reaches the document, what a single undo takes
 * back, and that the application's own preferences stay as they were.
 */
#include "model/DocumentFixture.h"

#include "model/DocumentProperties.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/settings/DesignAssets.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "preferences/AppFontSelectorState.h"
#include "preferences/DocumentStyleSelectorState.h"
#include "preferences/MiscPreferencesState.h"
#include "preferences/ParagraphStyleSelectorState.h"
#include "preferences/PreferenceViewState.h"

#include <QSignalSpy>
#include <QWidget>

using namespace qw;

namespace {

const QString fontKey = QString::fromLatin1(TextAttributeKey::font);
const QString styleKey = QString::fromLatin1(TextAttributeKey::paragraphStyle);
const QString attachmentKey = QString::fromLatin1(TextAttributeKey::attachment);

// A small document: a page with a paragraph "A", its sub-paragraph "A1" with a side note, and a
// paragraph "B" without text.
class DocumentPreferencesTest : public test::DocumentFixture
{
protected:
    // The base fixture comes first because the outline, the note and the settings are built on its
    // context and document.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        useDocumentSettings();
        pageWithOutline(QStringLiteral("A(A1) B"));
        paragraphTitled(QStringLiteral("A"))->setText(sampleText());
        paragraphTitled(QStringLiteral("A1"))->setText(sampleText());
        note = test::insertNote(*context, paragraphTitled(QStringLiteral("A1")));
        note->setText(sampleText());
        // Saving and then emptying the undo stack gives each test a clean start: later checks of
        // hasChanges and canUndo see only what the test itself did.
        ASSERT_TRUE(context->save().ok());
        undoManager.removeAllActions();
    }

    // "Bold" in bold Helvetica, then an item placeholder, then " tail" in a paragraph with tab stops
    // and an indent.
    static AttributedString sampleText()
    {
        // The indent of 24 and the single tab stop at 100 differ from the default style, so a
        // restyling that replaced the whole style instead of parts of it would be noticed.
        ParagraphStyle indented = ParagraphStyle::defaultStyle();
        indented.headIndent = 24;
        indented.tabStops = {TabStop{TextAlignment::right, 100}};
        AttributedString text(QStringLiteral("Bold"),
                              TextAttributes::withFontAndStyle(Font(QStringLiteral("Helvetica"), 10, FontWeight::bold), indented));
        TextAttributes placeholder = TextAttributes::withFontAndStyle(Font(QStringLiteral("Helvetica"), 10), indented);
        placeholder.set(attachmentKey, TextAttachment::paragraphItem(QUuid::createUuid()));
        // The pieces are 4, 1 and 5 characters long, so the bold text is at 0 to 3, the
        // placeholder at 4 and the tail at 5 to 9. The tests look at positions 0, 4 and 6 to reach
        // one of each.
        text.append(AttributedString(QString(QChar(0xFFFC)), placeholder));
        text.append(AttributedString(QStringLiteral(" tail"), TextAttributes::withFontAndStyle(Font(QStringLiteral("Helvetica"), 10), indented)));
        return text;
    }

    // Returns copies in a fixed order, so a result taken before a change can be compared with one
    // taken after undo. All three texts must exist; paragraph B has none and is left out.
    std::vector<AttributedString> storedTexts() const
    {
        return {*paragraphTitled(QStringLiteral("A"))->text(), *paragraphTitled(QStringLiteral("A1"))->text(), *note->text()};
    }

    // Direct access to the stored row, used to put in values such as 9 or "crimson" that are no
    // valid choice, and to read back the raw result.
    DocumentProperties &row() const { return *settings->documentProperties(); }

    // Set in SetUp, and valid only after it.
    Note *note = nullptr;
};

TEST_F(DocumentPreferencesTest, viewingEveryPaneAndClosingChangesNothingInTheDocument)
{
    // Removes one font from the document so that the pane has to show a substitute. The save and
    // the emptied undo stack keep this preparation out of the checks at the end.
    row().setValue(DefaultsKey::legendTextFont, QVariant());
    ASSERT_TRUE(context->save().ok());
    undoManager.removeAllActions();

    PreferenceViewState viewState;
    viewState.initialize(document.get());
    auto *fonts = viewState.registerState(new AppFontSelectorState(applicationDefaults.get()));
    auto *paragraph = viewState.registerState(new ParagraphStyleSelectorState(applicationDefaults.get()));
    auto *background = viewState.registerState(new DocumentStyleSelectorState(applicationDefaults.get()));
    auto *misc = viewState.registerState(new MiscPreferencesState(applicationDefaults.get()));
    // Each state is first given its document and then loaded from it; the same two calls in this
    // order open every state in these tests.
    fonts->setDocument(document.get());
    fonts->loadFromDocument(*document);
    paragraph->setDocument(document.get());
    paragraph->loadFromDocument(*document);
    background->setDocument(document.get());
    background->loadFromDocument(*document);
    misc->setDocument(document.get());
    misc->loadFromDocument(*document);
    EXPECT_EQ(fonts->font(FontRow::legendText), Font::systemFont(9)) << "a missing font shows the application's";

    QWidget window;
    viewState.watchWindow(&window);
    window.show();
    // Closing makes the view state save its registered states. Since nothing was edited, not even
    // the substitute legend font may be written into the document.
    window.close();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(DocumentPreferencesTest, aChangedFontReachesTheDocumentAsOneNamedUndoStep)
{
    AppFontSelectorState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    state.fontSelectors()[int(FontRow::chapterTitle)]->changeFont(Font(QStringLiteral("Times"), 13));
    state.save();
    EXPECT_EQ(settings->chapterTitleFont(), Font(QStringLiteral("Times"), 13));
    // The save went to the document alone, and the application's font for the same row is
    // untouched.
    EXPECT_EQ(applicationDefaults->chapterTitleFont(), Font::systemFont(13, FontWeight::semibold));
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Change Fonts"));
    undoManager.undo();
    EXPECT_EQ(settings->chapterTitleFont(), Font::systemFont(13, FontWeight::semibold));
}

TEST_F(DocumentPreferencesTest, fontsApplyToAllParagraphsAndNotesKeepingTraitsAndAttachments)
{
    const std::vector<AttributedString> before = storedTexts();
    AppFontSelectorState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    // Times 11 becomes the setting, but existing text takes over only the family: Helvetica 10
    // bold turns into Times 10 bold and the plain tail into Times 10.
    state.fontSelectors()[int(FontRow::paragraphText)]->changeFont(Font(QStringLiteral("Times"), 11));
    state.applyToAllPages();

    EXPECT_EQ(settings->paragraphTextFont(), Font(QStringLiteral("Times"), 11));
    for (const AttributedString &text : storedTexts()) {
        EXPECT_EQ(text.string(), before[0].string());
        EXPECT_EQ(text.attributesAt(0).font(), Font(QStringLiteral("Times"), 10, FontWeight::bold));
        EXPECT_EQ(text.attributesAt(6).font(), Font(QStringLiteral("Times"), 10));
        // The placeholder must keep its attachment when its font changes, otherwise the item it
        // stands for would be lost from the text.
        EXPECT_TRUE(text.attributesAt(4).attachment().has_value());
        EXPECT_EQ(text.attributesAt(6).paragraphStyle()->headIndent, 24);
    }
    // A paragraph without text is skipped; restyling must not give it an empty one.
    EXPECT_FALSE(paragraphTitled(QStringLiteral("B"))->text().has_value());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Apply to All Pages"));

    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(storedTexts(), before);
    EXPECT_EQ(settings->paragraphTextFont(), Font::systemFont(10));
    EXPECT_FALSE(undoManager.canUndo()) << "the restyling and the font setting are one step";
}

TEST_F(DocumentPreferencesTest, paragraphStyleAppliesToAllTextsKeepingTabStopsIndentsAndFonts)
{
    const std::vector<AttributedString> before = storedTexts();
    ParagraphStyleSelectorState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    state.setLineSpacing(7);
    // The logical choice is stored as a physical alignment, so trailing turns up in the texts as
    // right.
    state.setTextAlignment(ParagraphAlignment::trailing);
    state.applyToAllPages();

    for (const AttributedString &text : storedTexts()) {
        // Looks at every stretch with its own style, not just the first. Each run has a value to
        // unpack because sampleText gives a style to all its pieces.
        for (const AttributedString::AttributeRun &run : text.runsOf(styleKey)) {
            const ParagraphStyle style = std::get<ParagraphStyle>(*run.value);
            EXPECT_DOUBLE_EQ(style.lineSpacing, 7);
            EXPECT_EQ(style.alignment, TextAlignment::right);
            EXPECT_EQ(style.headIndent, 24);
            // One stop is the text's own; the default style would have brought twelve.
            ASSERT_EQ(style.tabStops.size(), 1);
        }
        EXPECT_EQ(text.attributesAt(0).font(), Font(QStringLiteral("Helvetica"), 10, FontWeight::bold));
        EXPECT_TRUE(text.attributesAt(4).attachment().has_value());
    }
    EXPECT_DOUBLE_EQ(settings->paragraphTextStyle().lineSpacing, 7);
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Apply to All Pages"));
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(storedTexts(), before);
}

TEST_F(DocumentPreferencesTest, applyToAllPagesWithoutADocumentDoesNothing)
{
    // These states are never given a document. Applying then does nothing at all: even the edited
    // line spacing is not saved to the application's preferences instead.
    ParagraphStyleSelectorState paragraph(applicationDefaults.get());
    paragraph.setLineSpacing(9);
    paragraph.applyToAllPages();
    AppFontSelectorState fonts(applicationDefaults.get());
    fonts.applyToAllPages();
    EXPECT_FALSE(context->hasChanges());
    // Reads the preferences file itself, so registered defaults, which are not stored there,
    // cannot hide or fake a written key.
    EXPECT_TRUE(QSettings(folder.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat).allKeys().isEmpty());
}

TEST_F(DocumentPreferencesTest, paragraphSettingsLoadValidatedAndSaveIntoTheDocument)
{
    // Put in before loading, because the stored number is validated when the state reads the
    // document.
    row().setValue(QStringLiteral("textLineColorValue"), 9);
    ParagraphStyleSelectorState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    EXPECT_EQ(state.values().textLineColor, TextLineColor::red);
    // A new document has the registered values: no line spacing, items counted through the document.
    EXPECT_DOUBLE_EQ(state.values().lineSpacing, 0);
    EXPECT_FALSE(state.values().paragraphItemCountPerChapter);

    // In document mode, too, "Revert to Default" gives the factory values, whatever the application holds.
    state.revertToDefault();
    state.save();
    EXPECT_EQ(settings->textLineColor(), DesignAssets::redLineColor()) << "the unknown choice still reads as red";
    EXPECT_TRUE(settings->paragraphItemCountPerChapter());
    EXPECT_DOUBLE_EQ(settings->paragraphTextStyle().lineSpacing, 3);
    // The factory choice is leading, which is stored in the document as left.
    EXPECT_EQ(settings->paragraphTextStyle().alignment, TextAlignment::left);
    EXPECT_EQ(settings->textLineColorDark(), Color(1, 1, 1));
    // Even after a revert and a save, the application's preferences hold no entry of their own for
    // this key.
    EXPECT_FALSE(applicationDefaults->userDefaults().isPersisted(DefaultsKey::paragraphItemCountPerChapter));
}

TEST_F(DocumentPreferencesTest, anUnusableStoredLineColorIsWrittenBackAsRedWithoutAChange)
{
    // Two numbers outside the choices and a text that is no number all read as red. The save then
    // writes 0, although the state was not edited.
    for (const QVariant &stored : {QVariant(7), QVariant(-1), QVariant(QStringLiteral("crimson"))}) {
        row().setValue(QStringLiteral("textLineColorValue"), stored);
        ParagraphStyleSelectorState state(applicationDefaults.get());
        state.setDocument(document.get());
        state.loadFromDocument(*document);
        EXPECT_EQ(state.values().textLineColor, TextLineColor::red);
        state.save();
        EXPECT_EQ(row().value(QStringLiteral("textLineColorValue")), QVariant(qint64(0))) << stored.toString().toStdString();
    }
}

TEST_F(DocumentPreferencesTest, savingAnnouncesOnlyTheFlagsThatChanged)
{
    ParagraphStyleSelectorState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    // Created after loading, so both spies count only what the edits and saves below cause.
    QSignalSpy didChange(row().changeNotifier(), &ObjectChangeNotifier::valueDidChange);
    QSignalSpy stateChanges(&state, &ParagraphStyleSelectorState::changed);

    state.save();
    EXPECT_EQ(didChange.count(), 0);
    state.setTextLines(false);
    state.setTextLines(false);
    EXPECT_EQ(stateChanges.count(), 1) << "setting the value it has announces nothing";
    state.save();
    // One edited flag gives exactly one announcement, and its first argument names the property.
    // Writing all values again would make observers of the others react for nothing.
    ASSERT_EQ(didChange.count(), 1);
    EXPECT_EQ(didChange.at(0).at(0).toString(), QStringLiteral("textLines"));
    EXPECT_FALSE(settings->textLines());
}

TEST_F(DocumentPreferencesTest, backgroundLoadsFromTheDocumentAndASaveRedrawsItsWindow)
{
    // The standard flag has to be off for the image name to be shown as the third texture.
    settings->setBackgroundStandard(false);
    settings->setBackgroundImageName(QStringLiteral("paper3"));
    DocumentStyleSelectorState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    for (int index = 0; index < backgroundChoiceCount; ++index)
        EXPECT_EQ(state.isChosen(BackgroundChoice(index)), index == int(BackgroundChoice::texture3));

    // Attached after the settings were prepared, so the redraws they may have caused are not
    // counted.
    QSignalSpy redraws(document.get(), &OwningDocument::contentRedrawRequested);
    state.save();
    EXPECT_EQ(redraws.count(), 0) << "an unchanged choice is not written";
    state.setChosen(BackgroundChoice::customColor, true);
    state.setDocBackgroundColorLight(Color(0.9, 0.8, 0.7));
    state.save();
    EXPECT_TRUE(settings->backgroundCustomColor());
    EXPECT_EQ(settings->backgroundColorLight(), Color(0.9, 0.8, 0.7));
    // Only a lower bound, since a background is made of several values and the number of redraws
    // for one save is not fixed here.
    EXPECT_GE(redraws.count(), 1);
    // The application still has its standard background; only this document changed.
    EXPECT_TRUE(applicationDefaults->userDefaults().boolForKey(DefaultsKey::backgroundStandard));
}

TEST_F(DocumentPreferencesTest, templatesComeFromTheDocumentAndRevertLeavesTheAppearanceAlone)
{
    // An empty template in the document is a choice and is shown as empty, not replaced by the
    // application's format.
    settings->setDateFormatTemplate(QString());
    // Stored before the state is created, which is when the appearance is read.
    applicationDefaults->userDefaults().setValue(DefaultsKey::colorScheme, 2);
    MiscPreferencesState state(applicationDefaults.get());
    state.setDocument(document.get());
    state.loadFromDocument(*document);
    EXPECT_EQ(state.dateFormatTemplate(), QString());
    EXPECT_EQ(state.timeFormatTemplate(), QStringLiteral("hh:mm"));

    state.setTimeFormatTemplate(QString());
    // With a document set, reverting resets the two templates but not the appearance, which
    // belongs to the application and not to this document. Without a document the same call would
    // reset it to system.
    state.revertToDefault();
    EXPECT_EQ(state.colorScheme(), SelectedColorScheme::dark);
    EXPECT_EQ(applicationDefaults->userDefaults().integerForKey(DefaultsKey::colorScheme), 2);
    state.savePreferences();
    EXPECT_EQ(settings->dateFormatTemplate(), QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(settings->timeFormatTemplate(), QStringLiteral("hh:mm"));
    EXPECT_EQ(applicationDefaults->userDefaults().stringForKey(DefaultsKey::dateFormat), QStringLiteral("d.M.yyyy"));
}

TEST_F(DocumentPreferencesTest, theViewStateRevertsAndSavesOnlyRegisteredStatesWhenItsWindowCloses)
{
    PreferenceViewState viewState;
    viewState.initialize(document.get());
    EXPECT_EQ(viewState.isDocumentPreferenceViewState(), true);
    auto *fonts = viewState.registerState(new AppFontSelectorState(applicationDefaults.get()));
    fonts->setDocument(document.get());
    fonts->loadFromDocument(*document);
    // This edit is never saved. The revert below discards it, and row 0 shows its factory font
    // again.
    fonts->fontSelectors()[0]->changeFont(Font(QStringLiteral("Times"), 20));

    viewState.revertAllToDefault();
    EXPECT_EQ(fonts->font(FontRow::tocTitle), Font::systemFont(15, FontWeight::semibold));
    // A state that was not registered is reported as null, and the revert above has to cope with
    // its absence.
    EXPECT_EQ(viewState.paragraphStyleSelectorState(), nullptr);

    fonts->fontSelectors()[1]->changeFont(Font(QStringLiteral("Times"), 21));
    QWidget window;
    viewState.watchWindow(&window);
    window.show();
    // Showing the window saves nothing: the document keeps its font until the close, which writes
    // Times 21.
    EXPECT_EQ(settings->sectionTitleFont(), Font::systemFont(14, FontWeight::semibold));
    window.close();
    EXPECT_EQ(settings->sectionTitleFont(), Font(QStringLiteral("Times"), 21));
    // A second state of the same type does not take the place of the first. The call returns the
    // one already registered, so callers must go on with the returned pointer and not with the one
    // they passed in.
    EXPECT_EQ(viewState.registerState(new AppFontSelectorState(applicationDefaults.get())), fonts)
        << "a registered state stays";
}

TEST_F(DocumentPreferencesTest, undoInTheDocumentReachesItsOpenPreferencesButNotUnsavedEdits)
{
    PreferenceViewState viewState;
    viewState.initialize(document.get());
    auto *fonts = viewState.registerState(new AppFontSelectorState(applicationDefaults.get()));
    auto *paragraph = viewState.registerState(new ParagraphStyleSelectorState(applicationDefaults.get()));
    auto *misc = viewState.registerState(new MiscPreferencesState(applicationDefaults.get()));
    fonts->setDocument(document.get());
    fonts->loadFromDocument(*document);
    paragraph->setDocument(document.get());
    paragraph->loadFromDocument(*document);
    misc->setDocument(document.get());
    misc->loadFromDocument(*document);

    const Font times(QStringLiteral("Times"), 11);
    fonts->fontSelectors()[int(FontRow::paragraphText)]->changeFont(times);
    // The font is now in the document as an undoable step, whereas the two edits below exist only
    // in their states.
    fonts->applyToAllPages();
    paragraph->setLineSpacing(9);
    misc->setTimeFormatTemplate(QStringLiteral("h:m"));
    // Takes back the font step, the only one there is. The font state follows the document, but
    // the line spacing of 9 and the h:m template were never saved and must not be overwritten.
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(fonts->font(FontRow::paragraphText), Font::systemFont(10)) << "the window shows what the document has";
    EXPECT_EQ(fonts->fontSelectors()[int(FontRow::paragraphText)]->font(), Font::systemFont(10));
    EXPECT_DOUBLE_EQ(paragraph->values().lineSpacing, 9) << "an edit not yet saved stays";
    EXPECT_EQ(misc->timeFormatTemplate(), QStringLiteral("h:m"));

    // Applying the font again writes it again: the window knows the document lost it.
    fonts->fontSelectors()[int(FontRow::paragraphText)]->changeFont(times);
    // After the undo the state has to compare with system 10, not with the Times 11 it saved
    // earlier; otherwise the font would count as unchanged and nothing would be written.
    fonts->applyToAllPages();
    EXPECT_EQ(settings->paragraphTextFont(), times);
    EXPECT_EQ(storedTexts()[0].attributesAt(0).font()->family(), QStringLiteral("Times"));

    // Once saved, the template is no longer a pending edit, so it follows the document: undo
    // brings back hh:mm and redo h:m.
    misc->savePreferences();
    ASSERT_TRUE(undoManager.undo());
    EXPECT_EQ(misc->timeFormatTemplate(), QStringLiteral("hh:mm"));
    ASSERT_TRUE(undoManager.redo());
    EXPECT_EQ(misc->timeFormatTemplate(), QStringLiteral("h:m"));
}

} // namespace
