/*
 * Drives the preference states in application mode, where they read from and save to the user
 * defaults instead of a document. A typical test puts raw values into the defaults, creates a
 * state that reads them, edits it and then compares the keys written with those expected. Edits
 * stay in the state until a save call, except for the appearance, which is stored at once.
 * Creating a second state on the same defaults shows whether a saved value can be read back.
 */
#include "PreferenceTestSupport.h"

#include "model/DocumentRegistry.h"
#include "model/settings/DesignAssets.h"
#include "preferences/AppFontSelectorState.h"
#include "preferences/DocumentStyleSelectorState.h"
#include "preferences/MiscPreferencesState.h"
#include "preferences/ParagraphStyleSelectorState.h"

#include <QSignalSpy>

using namespace qw;
using prefstest::ApplicationPreferencesTest;

namespace {

using FontStateTest = ApplicationPreferencesTest;
using ParagraphStateTest = ApplicationPreferencesTest;
using BackgroundStateTest = ApplicationPreferencesTest;
using MiscStateTest = ApplicationPreferencesTest;

// Differs from the system fonts the rows start with, so finding it in a row or in the defaults
// proves that it was stored or set there.
const Font times12 = Font(QStringLiteral("Times"), 12);

// --- Fonts

TEST_F(FontStateTest, startsFromFactoryFontsAndWritesNothingUntilAFontChanges)
{
    // The state takes its fonts from the defaults while it is constructed, so a test that needs a
    // stored font must store it before this point.
    AppFontSelectorState state(defaults.get());
    const std::vector<FontSelectorElement *> rows = state.fontSelectors();
    ASSERT_EQ(rows.size(), 8u);
    QStringList titleLabels;
    // The rows come in the order of FontRow, which is why int(row) can be used as an index here
    // and in the tests below.
    for (FontRow row : {FontRow::sectionTitle, FontRow::chapterTitle, FontRow::pageTitle, FontRow::paragraphTitle})
        titleLabels.append(rows[int(row)]->label());
    EXPECT_EQ(titleLabels, QStringList({"Section Title", "Chapter Title", "Page Title", "Paragraph Title"}));
    EXPECT_EQ(state.font(FontRow::tocTitle), Font::systemFont(15, FontWeight::semibold));
    EXPECT_EQ(state.font(FontRow::paragraphText), Font::systemFont(10));

    // Saving a state nobody edited must leave the defaults empty. Otherwise merely opening the
    // preferences would pin today's registered fonts as the user's own choice.
    state.save();
    EXPECT_TRUE(writtenKeys().isEmpty());

    rows[int(FontRow::legendText)]->changeFont(times12);
    EXPECT_TRUE(state.fontDidChange());
    state.save();
    // Changes are tracked for each row: with one of eight fonts edited, one key is written and the
    // other seven stay unwritten.
    EXPECT_EQ(writtenKeys(), QStringList{QStringLiteral("legendTextFont")});
    // A save also clears the change mark, so a second save would start from the stored fonts as
    // its new baseline.
    EXPECT_FALSE(state.fontDidChange());

    AppFontSelectorState reopened(defaults.get());
    EXPECT_EQ(reopened.font(FontRow::legendText), times12);
}

TEST_F(FontStateTest, revertGivesEveryRowItsFactoryFontOnlyInTheState)
{
    store(DefaultsKey::pageTitleFont, times12, ValueTransformerName::font);
    AppFontSelectorState state(defaults.get());
    EXPECT_EQ(state.font(FontRow::pageTitle), times12);

    // Reverting replaces the edited values in memory only. The stored Times font is still in the
    // defaults afterwards and gives way to the factory font with the save below.
    state.revertToDefault();
    EXPECT_EQ(state.font(FontRow::pageTitle), Font::systemFont(12, FontWeight::semibold));
    EXPECT_EQ(defaults->pageTitleFont(), times12) << "nothing is written before the next save";
    state.saveToUserDefaults();
    EXPECT_EQ(defaults->pageTitleFont(), Font::systemFont(12, FontWeight::semibold));
}

TEST_F(FontStateTest, aStoredFontSizeOutsideTheUsableRangeIsReadAtTheNearestEnd)
{
    struct Case
    {
        double stored;
        double expected;
    };
    // 100000 is cut to the maximum and 0.001 raised to the minimum, while 13.5 lies between them
    // and keeps its fraction.
    for (const Case &c : {Case{100000, AppFontSelectorState::maximumPointSize}, Case{0.001, AppFontSelectorState::minimumPointSize},
                          Case{13.5, 13.5}}) {
        // Each round overwrites the same key and then builds a new state, because a stored font is
        // read at construction.
        store(DefaultsKey::paragraphTextFont, Font(QStringLiteral("Times"), c.stored), ValueTransformerName::font);
        AppFontSelectorState state(defaults.get());
        EXPECT_DOUBLE_EQ(state.font(FontRow::paragraphText).pointSize(), c.expected) << c.stored;
    }
}

TEST_F(FontStateTest, tickingOneRowUnticksTheOthersAndUntickingLeavesNone)
{
    AppFontSelectorState state(defaults.get());
    const std::vector<FontSelectorElement *> rows = state.fontSelectors();
    // Row 0 is ticked first so that ticking row 3 has something to untick; at most one row is
    // selected at a time.
    rows[0]->setSelected(true);
    rows[3]->setSelected(true);
    for (size_t index = 0; index < rows.size(); ++index)
        EXPECT_EQ(rows[index]->isSelected(), index == 3) << index;
    // Having no selected row is a valid condition: unticking the last one does not move the tick
    // to another row.
    rows[3]->setSelected(false);
    for (FontSelectorElement *row : rows)
        EXPECT_FALSE(row->isSelected());

    // The spy counts from its creation, so the signals of the selection changes above are not
    // included.
    QSignalSpy changes(rows[5], &FontSelectorElement::changed);
    rows[5]->changeFont(rows[5]->font());
    EXPECT_EQ(changes.count(), 0) << "the font a row already has changes nothing";
    EXPECT_FALSE(state.fontDidChange());
}

// --- Paragraph style

TEST_F(ParagraphStateTest, startsFromTheRegisteredDefaultsAndRevertGivesOtherFactoryValues)
{
    // Two sets of defaults are in play. The registered ones are what a fresh state reads, and the
    // factory ones are what reverting gives. They differ in line spacing (0 against 3), item
    // counting (through the document against per chapter) and the custom line colours, so the two
    // must not be merged.
    ParagraphStyleSelectorState state(defaults.get());
    const ParagraphStyleChoice fresh = state.values();
    EXPECT_DOUBLE_EQ(fresh.lineSpacing, 0) << "the registered paragraph style has no line spacing";
    EXPECT_EQ(fresh.textAlignment, ParagraphAlignment::leading);
    EXPECT_FALSE(fresh.paragraphItemCountPerChapter) << "items are registered as counted through the document";
    EXPECT_TRUE(fresh.textLines);
    EXPECT_EQ(fresh.textLineColor, TextLineColor::red);
    // Both custom colours are registered gray and read at the ruled lines' opacity.
    EXPECT_EQ(fresh.customTextLineColorLight, Color::system(SystemColor::gray).withAlpha(DesignAssets::lineAlpha));
    EXPECT_EQ(fresh.customTextLineColorDark, Color::system(SystemColor::gray).withAlpha(DesignAssets::lineAlpha));

    QSignalSpy changes(&state, &ParagraphStyleSelectorState::changed);
    state.revertToDefault();
    // Reverting replaces several values but announces them together, with one signal for the whole
    // choice.
    EXPECT_EQ(changes.count(), 1);
    const ParagraphStyleChoice &reverted = state.values();
    EXPECT_EQ(reverted, ParagraphStyleSelectorState::factoryValues());
    EXPECT_DOUBLE_EQ(reverted.lineSpacing, 3.0);
    EXPECT_EQ(reverted.textAlignment, ParagraphAlignment::leading);
    EXPECT_TRUE(reverted.paragraphItemCountPerChapter);
    EXPECT_TRUE(reverted.textLines);
    EXPECT_EQ(reverted.textLineColor, TextLineColor::red);
    // The factory gray keeps its own opacity here, unlike the registered gray above, which is read
    // with lineAlpha.
    EXPECT_EQ(reverted.customTextLineColorLight, Color::system(SystemColor::gray));
    EXPECT_EQ(reverted.customTextLineColorDark, Color(1, 1, 1));
    EXPECT_TRUE(writtenKeys().isEmpty()) << "reverting writes nothing before the next save";
}

TEST_F(ParagraphStateTest, viewingWritesNothingAndASaveWritesOnlyWhatChanged)
{
    ParagraphStyleSelectorState state(defaults.get());
    state.save();
    EXPECT_TRUE(writtenKeys().isEmpty()) << "the registered style (line height multiple 1.3) stays";

    // The line flag and the paragraph style are separate keys. Changing the flag must not rewrite
    // the style, or its line height multiple of 1.3 would be lost.
    state.setTextLines(false);
    state.save();
    EXPECT_EQ(writtenKeys(), QStringList{QStringLiteral("textLines")});
    EXPECT_DOUBLE_EQ(defaults->paragraphTextStyle().lineHeightMultiple, 1.3);

    // Line spacing and alignment are both parts of the one stored paragraph style, so these two
    // edits end up under a single key.
    state.setLineSpacing(12.5);
    state.setTextAlignment(ParagraphAlignment::center);
    state.save();
    const ParagraphStyle stored = defaults->paragraphTextStyle();
    EXPECT_DOUBLE_EQ(stored.lineSpacing, 12.5);
    EXPECT_EQ(stored.alignment, TextAlignment::center);
    // The stored style is a complete one: the tab stops, which the state does not edit, are still
    // the default ones.
    EXPECT_EQ(stored.tabStops, ParagraphStyle::defaultStyle().tabStops);
}

TEST_F(ParagraphStateTest, storedValuesAreValidated)
{
    struct Case
    {
        qint64 storedColor;
        TextLineColor expected;
    };
    // 7 and -1 are no known choices and read as red, so the save replaces them with red's number.
    // 2 and 3 are known and are still 2 and 3 after the save.
    for (const Case &c : {Case{7, TextLineColor::red}, Case{-1, TextLineColor::red}, Case{2, TextLineColor::black},
                          Case{3, TextLineColor::custom}}) {
        user().setValue(DefaultsKey::textLineColor, c.storedColor);
        ParagraphStyleSelectorState state(defaults.get());
        EXPECT_EQ(state.values().textLineColor, c.expected) << c.storedColor;
        // A value the pane cannot show is replaced by the choice shown at the next save, changed or not.
        state.save();
        EXPECT_EQ(user().integerForKey(DefaultsKey::textLineColor), qint64(c.expected)) << c.storedColor;
    }

    // The choice has no entry of its own for justified or natural text, so both show as leading,
    // just as left does. The spacing of 500 is cut to the maximum in the same read.
    for (const TextAlignment alignment : {TextAlignment::justified, TextAlignment::natural, TextAlignment::left}) {
        ParagraphStyle style;
        style.alignment = alignment;
        style.lineSpacing = 500;
        store(DefaultsKey::paragraphTextStyle, style, ValueTransformerName::paragraphStyle);
        ParagraphStyleSelectorState state(defaults.get());
        EXPECT_EQ(state.values().textAlignment, ParagraphAlignment::leading);
        EXPECT_DOUBLE_EQ(state.values().lineSpacing, ParagraphStyleSelectorState::maximumLineSpacing);
    }
}

// --- Background

TEST_F(BackgroundStateTest, readsTheChoiceFromThePreferences)
{
    // A case is the stored image name with the two flags. An empty expected value means that none
    // of the choices is shown as chosen.
    struct Case
    {
        std::optional<QString> imageName;
        bool standard;
        bool custom;
        std::optional<BackgroundChoice> expected;
    };
    // The custom flag wins over both the standard flag and an image name, as the case with paper2
    // shows. An unknown name such as marble gives the first texture, but with no name and both
    // flags off nothing is chosen.
    const Case cases[] = {
        {std::nullopt, true, false, BackgroundChoice::textBackground},
        {QStringLiteral("paper3"), false, false, BackgroundChoice::texture3},
        {QStringLiteral("marble"), false, false, BackgroundChoice::texture1},
        {QStringLiteral("paper2"), true, true, BackgroundChoice::customColor},
        {std::nullopt, false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // The defaults outlive each round. Without the removal, the last case would still find
        // paper2 from the round before and choose a texture.
        user().remove(DefaultsKey::backgroundImageName);
        if (c.imageName)
            user().setValue(DefaultsKey::backgroundImageName, *c.imageName);
        user().setValue(DefaultsKey::backgroundStandard, c.standard);
        user().setValue(DefaultsKey::backgroundCustomColor, c.custom);
        DocumentStyleSelectorState state(defaults.get());
        // An empty optional equals no choice, so this one comparison also covers the case in which
        // every index must be unchosen.
        for (int index = 0; index < backgroundChoiceCount; ++index)
            EXPECT_EQ(state.isChosen(BackgroundChoice(index)), c.expected == BackgroundChoice(index))
                << c.imageName.value_or(QStringLiteral("-")).toStdString() << " choice " << index;
        EXPECT_EQ(state.docBackgroundColorLight(), Color(1, 1, 1));
        EXPECT_EQ(state.docBackgroundColorDark(), Color(0.5, 0.5, 0.5));
    }
}

TEST_F(BackgroundStateTest, choicesAreExclusiveAndASaveWritesTheWholeChoiceOnlyAfterAChange)
{
    DocumentStyleSelectorState state(defaults.get());
    state.save();
    EXPECT_TRUE(writtenKeys().isEmpty());

    state.setChosen(BackgroundChoice::customColor, true);
    state.setChosen(BackgroundChoice::texture3, true);
    for (int index = 0; index < backgroundChoiceCount; ++index)
        EXPECT_EQ(state.isChosen(BackgroundChoice(index)), index == int(BackgroundChoice::texture3));
    // Indexes 6 and -1 match no choice. They are ignored and do not clear the selection.
    state.backgroundSelection().select(6);
    state.backgroundSelection().select(-1);
    EXPECT_TRUE(state.isChosen(BackgroundChoice::texture3));

    // Unticking the chosen texture does not leave the background without a choice as with the font
    // rows: it falls back to the first texture, paper1.
    state.setChosen(BackgroundChoice::texture3, false);
    EXPECT_EQ(state.backgroundImageName(), QStringLiteral("paper1"));
    state.setDocBackgroundColorDark(Color(0.1, 0.2, 0.3));
    state.save();
    EXPECT_EQ(user().stringForKey(DefaultsKey::backgroundImageName), QStringLiteral("paper1"));
    // A texture is stored as its image name with both flags off. A flag left on from an earlier
    // choice would win over the name when read again.
    EXPECT_FALSE(user().boolForKey(DefaultsKey::backgroundStandard));
    EXPECT_FALSE(user().boolForKey(DefaultsKey::backgroundCustomColor));
    EXPECT_TRUE(defaults->useBackgroundImage());
    EXPECT_EQ(DocumentStyleSelectorState(defaults.get()).docBackgroundColorDark(), Color(0.1, 0.2, 0.3));
    EXPECT_TRUE(DocumentStyleSelectorState(defaults.get()).isChosen(BackgroundChoice::texture1));

    // The state returns to the standard background at once, while the stored flag is still the
    // false of the save above.
    state.revertToDefault();
    EXPECT_TRUE(state.isChosen(BackgroundChoice::textBackground));
    EXPECT_EQ(state.docBackgroundColorDark(), Color(0.5, 0.5, 0.5));
    EXPECT_FALSE(user().boolForKey(DefaultsKey::backgroundStandard)) << "written with the next save only";
}

// --- Date, time and appearance

TEST_F(MiscStateTest, freshPreferencesGiveTheDefaultsAndWriteNothing)
{
    MiscPreferencesState state(defaults.get());
    EXPECT_EQ(state.dateFormatTemplate(), QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(state.timeFormatTemplate(), QStringLiteral("hh:mm"));
    EXPECT_EQ(state.colorScheme(), SelectedColorScheme::system);
    state.savePreferences();
    EXPECT_TRUE(writtenKeys().isEmpty());

    // An empty template is a value of its own. It is written as an empty string and not taken as a
    // reason to keep or restore the default hh:mm.
    state.setTimeFormatTemplate(QString());
    state.savePreferences();
    EXPECT_EQ(writtenKeys(), QStringList{QStringLiteral("timeFormat")});
    EXPECT_EQ(user().stringForKey(DefaultsKey::timeFormat), QString());
}

TEST_F(MiscStateTest, aStoredAppearanceIsClampedAndWrittenBack)
{
    struct Case
    {
        QVariant stored;
        SelectedColorScheme expected;
    };
    // Numbers outside 0 to 2 go to the nearest end: -1 becomes system (0), 3 and 7 become dark
    // (2). Text that is no number counts as system.
    for (const Case &c : {Case{-1, SelectedColorScheme::system}, Case{3, SelectedColorScheme::dark},
                          Case{7, SelectedColorScheme::dark}, Case{1, SelectedColorScheme::light},
                          Case{QStringLiteral("dusk"), SelectedColorScheme::system}}) {
        user().setValue(DefaultsKey::colorScheme, c.stored);
        MiscPreferencesState state(defaults.get());
        EXPECT_EQ(state.colorScheme(), c.expected) << c.stored.toString().toStdString();
        // No save is called: constructing the state already writes the corrected value back. The
        // comparison uses text, so it does not depend on the type the defaults return.
        EXPECT_EQ(user().value(DefaultsKey::colorScheme).toString(), QString::number(int(c.expected)));
    }
}

TEST_F(MiscStateTest, anAppearanceChoiceIsStoredAtOnceAndRedrawsEveryOpenDocument)
{
    // The registry is shared by the whole process. It is emptied here so that documents of other
    // tests are not counted, and again at the end because both documents are local to this test.
    DocumentRegistry::reset();
    OwningDocument first;
    OwningDocument second;
    DocumentRegistry::registerDocument(&first);
    DocumentRegistry::registerDocument(&second);
    QSignalSpy firstRedraws(&first, &OwningDocument::contentRedrawRequested);
    QSignalSpy secondRedraws(&second, &OwningDocument::contentRedrawRequested);

    MiscPreferencesState state(defaults.get());
    EXPECT_EQ(firstRedraws.count(), 1) << "creating the state applies the stored appearance";
    // Setting the appearance both stores it and asks for a redraw, which brings each count from 1
    // to 2 without a save.
    state.setColorScheme(SelectedColorScheme::dark);
    EXPECT_EQ(user().integerForKey(DefaultsKey::colorScheme), 2);
    EXPECT_EQ(firstRedraws.count(), 2);
    EXPECT_EQ(secondRedraws.count(), 2);

    // In application mode, reverting also resets the appearance, and like any change of it this is
    // stored immediately as 0.
    state.revertToDefault();
    EXPECT_EQ(state.colorScheme(), SelectedColorScheme::system);
    EXPECT_EQ(user().integerForKey(DefaultsKey::colorScheme), 0);
    DocumentRegistry::reset();
}

// --- All states together

using PreferenceKeysTest = ApplicationPreferencesTest;

TEST_F(PreferenceKeysTest, changingEverythingWritesExactlyTheApplicationKeys)
{
    // Each edit below gives a value that differs from the registered one, since an unchanged value
    // would not be written and its key would be absent from the result.
    AppFontSelectorState fonts(defaults.get());
    for (FontSelectorElement *row : fonts.fontSelectors())
        row->changeFont(Font(QStringLiteral("Times"), 17));
    ParagraphStyleSelectorState paragraph(defaults.get());
    paragraph.setLineSpacing(4);
    paragraph.setParagraphItemCountPerChapter(true);
    paragraph.setTextLines(false);
    paragraph.setTextLineColor(TextLineColor::custom);
    paragraph.setCustomTextLineColorLight(Color(0.1, 0.2, 0.3));
    paragraph.setCustomTextLineColorDark(Color(0.4, 0.5, 0.6));
    DocumentStyleSelectorState background(defaults.get());
    background.setChosen(BackgroundChoice::texture4, true);
    // Only the light colour is edited, yet the dark one is expected among the keys too: a changed
    // background is saved whole, as image name, two flags and two colours.
    background.setDocBackgroundColorLight(Color(0.9, 0.9, 0.8));
    MiscPreferencesState misc(defaults.get());
    misc.setDateFormatTemplate(QStringLiteral("yyyy-MM-dd"));
    misc.setTimeFormatTemplate(QStringLiteral("h:m"));
    misc.setColorScheme(SelectedColorScheme::light);

    fonts.save();
    paragraph.save();
    background.save();
    misc.savePreferences();
    QStringList keys = writtenKeys();
    keys.sort();
    // 22 keys: 8 fonts, 6 for paragraphs, 5 for the background and 3 for date, time and
    // appearance. Both lists are sorted because the order of writing does not matter.
    QStringList expected = {
        QStringLiteral("tocTitleFont"), QStringLiteral("sectionTitleFont"), QStringLiteral("chapterTitleFont"),
        QStringLiteral("pageTitleFont"), QStringLiteral("paragraphTitleFont"), QStringLiteral("paragraphTextFont"),
        QStringLiteral("legendTextFont"), QStringLiteral("tableFieldTextFont"), QStringLiteral("paragraphTextStyle"),
        QStringLiteral("paragraphItemCountPerChapter"), QStringLiteral("textLines"), QStringLiteral("textLineColor"),
        QStringLiteral("textLineColorLight"), QStringLiteral("textLineColorDark"), QStringLiteral("backgroundImageName"),
        QStringLiteral("backgroundStandard"), QStringLiteral("backgroundCustomColor"), QStringLiteral("backgroundColorLight"),
        QStringLiteral("backgroundColorDark"), QStringLiteral("dateFormat"), QStringLiteral("timeFormat"),
        QStringLiteral("colorScheme")};
    expected.sort();
    EXPECT_EQ(keys, expected);

    // What was written is what the next window starts from.
    EXPECT_EQ(AppFontSelectorState(defaults.get()).font(FontRow::tableField), Font(QStringLiteral("Times"), 17));
    EXPECT_EQ(ParagraphStyleSelectorState(defaults.get()).values().textLineColor, TextLineColor::custom);
    EXPECT_TRUE(DocumentStyleSelectorState(defaults.get()).isChosen(BackgroundChoice::texture4));
    EXPECT_EQ(MiscPreferencesState(defaults.get()).dateFormatTemplate(), QStringLiteral("yyyy-MM-dd"));
}

TEST_F(PreferenceKeysTest, aDocumentWithoutSettingsShowsTheFallbacks)
{
    store(DefaultsKey::paragraphTitleFont, times12, ValueTransformerName::font);
    // This document has no settings attached, so each state has to fall back on something, and the
    // source differs: the fonts come from the application's stored preferences, other values are
    // fixed.
    OwningDocument bare;
    AppFontSelectorState fonts(defaults.get());
    fonts.loadFromDocument(bare);
    EXPECT_EQ(fonts.font(FontRow::paragraphTitle), times12) << "the application's font";
    ParagraphStyleSelectorState paragraph(defaults.get());
    paragraph.loadFromDocument(bare);
    EXPECT_FALSE(paragraph.values().paragraphItemCountPerChapter);
    EXPECT_TRUE(paragraph.values().textLines);
    EXPECT_EQ(paragraph.values().textLineColor, TextLineColor::red);
    DocumentStyleSelectorState background(defaults.get());
    background.loadFromDocument(bare);
    // The fallback is the first texture, not the standard background that fresh application
    // preferences show.
    EXPECT_TRUE(background.isChosen(BackgroundChoice::texture1));
    MiscPreferencesState misc(defaults.get());
    misc.loadFromDocument(bare);
    // Both templates are empty here; the registered d.M.yyyy and hh:mm are not filled in.
    EXPECT_EQ(misc.dateFormatTemplate(), QString());
    EXPECT_EQ(misc.timeFormatTemplate(), QString());
}

} // namespace
