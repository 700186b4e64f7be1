/*
 * Keeps two sets of fonts, the working one that the rows edit and the one last loaded or stored,
 * and takes a difference between them as an unsaved edit. The fonts come from the application
 * defaults at construction and from the document's settings in loadFromDocument(); saving writes
 * back only the rows that differ. Both ways of loading limit the sizes, set the two sets equal and
 * then build new row objects, which report their edits through setFont(). One table describes the
 * rows, so loading and saving are plain loops over row numbers.
 */
#include "preferences/AppFontSelectorState.h"

#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/text/FontFamilyChange.h"
#include "preferences/AllTextsRestyling.h"
#include "preferences/DocumentUndoStep.h"

#include <algorithm>

namespace qw {

namespace {

// Holds pointers to the getters and setters of one font, to be called on whichever settings object
// is at hand. The key is a reference, so the string it names must live as long as the table.
struct FontRowDescription
{
    const char *label;
    const QString &key;
    Font (ApplicationDefaults::*applicationFont)() const;
    Font (ApplicationDefaults::*factoryFont)() const;
    Font (DocumentDefaults::*documentFont)() const;
    void (DocumentDefaults::*setDocumentFont)(const Font &);
};

const FontRowDescription &describe(FontRow row)
{
    // The entries must stand in the order of FontRow, because the row's number is the index. A
    // swapped pair would still compile, but would show and save each font under the other's label.
    static const FontRowDescription rows[fontRowCount] = {
        {"Table of Contents", DefaultsKey::tocTitleFont, &ApplicationDefaults::tocTitleFont,
         &ApplicationDefaults::defaultTocTitleFont, &DocumentDefaults::tocTitleFont, &DocumentDefaults::setTocTitleFont},
        {"Section Title", DefaultsKey::sectionTitleFont, &ApplicationDefaults::sectionTitleFont,
         &ApplicationDefaults::defaultSectionTitleFont, &DocumentDefaults::sectionTitleFont,
         &DocumentDefaults::setSectionTitleFont},
        {"Chapter Title", DefaultsKey::chapterTitleFont, &ApplicationDefaults::chapterTitleFont,
         &ApplicationDefaults::defaultChapterTitleFont, &DocumentDefaults::chapterTitleFont,
         &DocumentDefaults::setChapterTitleFont},
        {"Page Title", DefaultsKey::pageTitleFont, &ApplicationDefaults::pageTitleFont,
         &ApplicationDefaults::defaultPageTitleFont, &DocumentDefaults::pageTitleFont, &DocumentDefaults::setPageTitleFont},
        {"Paragraph Title", DefaultsKey::paragraphTitleFont, &ApplicationDefaults::paragraphTitleFont,
         &ApplicationDefaults::defaultParagraphTitleFont, &DocumentDefaults::paragraphTitleFont,
         &DocumentDefaults::setParagraphTitleFont},
        {"Paragraph Text", DefaultsKey::paragraphTextFont, &ApplicationDefaults::paragraphTextFont,
         &ApplicationDefaults::defaultParagraphTextFont, &DocumentDefaults::paragraphTextFont,
         &DocumentDefaults::setParagraphTextFont},
        {"Legend", DefaultsKey::legendTextFont, &ApplicationDefaults::legendTextFont,
         &ApplicationDefaults::defaultLegendTextFont, &DocumentDefaults::legendTextFont, &DocumentDefaults::setLegendTextFont},
        {"Table Field", DefaultsKey::tableFieldTextFont, &ApplicationDefaults::tableFieldTextFont,
         &ApplicationDefaults::defaultTableFieldTextFont, &DocumentDefaults::tableFieldTextFont,
         &DocumentDefaults::setTableFieldTextFont},
    };
    return rows[int(row)];
}

FontRow rowAt(int index)
{
    return FontRow(index);
}

// A stored font is untrusted: one too large or too small to lay out sensibly is read at the nearest size
// offered.
Font withUsableSize(const Font &font)
{
    const double usable =
        std::clamp(font.pointSize(), AppFontSelectorState::minimumPointSize, AppFontSelectorState::maximumPointSize);
    return usable == font.pointSize() ? font : font.withSize(usable);
}

} // namespace

AppFontSelectorState::AppFontSelectorState(ApplicationDefaults *applicationDefaults, QObject *parent)
    : PreferenceTabState(applicationDefaults, parent)
{
    for (int index = 0; index < fontRowCount; ++index)
        fonts_[size_t(index)] = withUsableSize((applicationDefaults_.*describe(rowAt(index)).applicationFont)());
    // The copy is taken after the sizes are limited, so a font that was only brought into range
    // does not count as an edit and is not written back.
    storedFonts_ = fonts_;
    makeFontSelectors();
}

AppFontSelectorState::~AppFontSelectorState() = default;

QString AppFontSelectorState::label(FontRow row)
{
    return QString::fromLatin1(describe(row).label);
}

QString AppFontSelectorState::key(FontRow row)
{
    return describe(row).key;
}

std::vector<FontSelectorElement *> AppFontSelectorState::fontSelectors() const
{
    std::vector<FontSelectorElement *> rows;
    for (const auto &row : rows_)
        rows.push_back(row.get());
    return rows;
}

// Changes the working font only; storedFonts_ stays behind, and that difference is what the save
// methods look for.
void AppFontSelectorState::setFont(FontRow row, const Font &font)
{
    fonts_[size_t(row)] = font;
}

// Destroys the old row objects, so pointers obtained from fontSelectors() before this call must
// not be used afterwards. It emits nothing itself; a caller whose rows may already be on show has
// to emit fontSelectorsRebuilt.
void AppFontSelectorState::makeFontSelectors()
{
    rows_.clear();
    std::vector<ExclusiveBoolArray::Binding> bindings;
    for (int index = 0; index < fontRowCount; ++index) {
        const FontRow row = rowAt(index);
        QPointer<AppFontSelectorState> self(this);
        auto element = std::make_unique<FontSelectorElement>(
            label(row), font(row),
            [self, row](const Font &font) {
                if (self)
                    self->setFont(row, font);
            },
            (applicationDefaults_.*describe(row).factoryFont)());
        // The bindings hold the rows weakly because fontSelection_ keeps those of the old rows
        // until it is replaced below, after rows_ has been cleared. A binding whose row is gone
        // reads as not selected and ignores being set.
        QPointer<FontSelectorElement> weakRow(element.get());
        bindings.push_back({[weakRow] { return weakRow && weakRow->isSelected(); },
                            [weakRow](bool selected) {
                                if (weakRow)
                                    weakRow->setSelected(selected);
                            }});
        rows_.push_back(std::move(element));
    }
    fontSelection_ = ExclusiveBoolArray(std::move(bindings));
    // The callbacks are attached in a second loop because select() needs fontSelection_ to hold
    // the bindings of the new rows. Only a change to selected is passed on, so unticking a row
    // does not start another selection.
    for (int index = 0; index < fontRowCount; ++index) {
        rows_[size_t(index)]->setSelectedChanged([this, index](bool selected) {
            if (selected)
                fontSelection_.select(index);
        });
    }
}

void AppFontSelectorState::revertToDefault()
{
    // The default is the factory font given to the row when it was built, in a document's window
    // too, and not the font that was loaded. storedFonts_ is left alone, so the reset still has to
    // be saved like an edit.
    for (const auto &row : rows_)
        row->setFont(row->defaultFont());
}

void AppFontSelectorState::loadFromDocument(OwningDocument &document)
{
    DocumentDefaults *settings = document.documentDefaults();
    for (int index = 0; index < fontRowCount; ++index) {
        const FontRowDescription &row = describe(rowAt(index));
        // A document without settings shows the application's fonts instead.
        const Font loaded = settings ? (settings->*row.documentFont)() : (applicationDefaults_.*row.applicationFont)();
        fonts_[size_t(index)] = withUsableSize(loaded);
    }
    storedFonts_ = fonts_;
    makeFontSelectors();
    // Emitted last, since listeners fetch the new row pointers straight away.
    emit fontSelectorsRebuilt();
}

// Takes over fonts changed in the document from elsewhere without losing edits made here. Say the
// stored size is 12 and the document now has 14: an unedited row moves to 14, while a row edited
// to 16 stays at 16. In both cases 14 becomes the stored size, so a later save writes only the
// edited row.
void AppFontSelectorState::takeDocumentChanges()
{
    DocumentDefaults *settings = document_ ? document_->documentDefaults() : nullptr;
    if (!settings)
        return;
    for (int index = 0; index < fontRowCount; ++index) {
        const Font current = withUsableSize((settings->*describe(rowAt(index)).documentFont)());
        Font &stored = storedFonts_[size_t(index)];
        if (current == stored)
            continue;
        // Must be worked out before the next line, because stored refers into storedFonts_ and is
        // overwritten there.
        const bool unsavedEdit = fonts_[size_t(index)] != stored;
        stored = current;
        if (!unsavedEdit)
            rows_[size_t(index)]->setFont(current);
    }
}

void AppFontSelectorState::saveToDocument()
{
    DocumentDefaults *settings = document_ ? document_->documentDefaults() : nullptr;
    // Without document properties nothing is written and storedFonts_ stays as it is, so the edits
    // still count as unsaved. With no changed font, no undo step is opened.
    if (!settings || !settings->documentProperties() || !fontDidChange())
        return;
    runAsDocumentUndoStep(*document_, QStringLiteral("Change Fonts"), [this, settings] {
        for (int index = 0; index < fontRowCount; ++index) {
            if (fonts_[size_t(index)] != storedFonts_[size_t(index)])
                (settings->*describe(rowAt(index)).setDocumentFont)(fonts_[size_t(index)]);
        }
    });
    // Moved up only after the step, because the loop inside it compares with the old values. A
    // second save without new edits then finds no difference.
    storedFonts_ = fonts_;
}

void AppFontSelectorState::saveToUserDefaults()
{
    for (int index = 0; index < fontRowCount; ++index) {
        if (fonts_[size_t(index)] == storedFonts_[size_t(index)])
            continue;
        const QVariant archived = storedvalues::encode(fonts_[size_t(index)], ValueTransformerName::font);
        // A font that cannot be encoded is passed over and its stored copy is not updated, so the
        // next save tries it again while the other rows are saved as usual.
        if (!archived.isValid())
            continue;
        applicationDefaults_.userDefaults().setValue(key(rowAt(index)), archived);
        storedFonts_[size_t(index)] = fonts_[size_t(index)];
    }
}

void AppFontSelectorState::applyToAllPages()
{
    if (!document_)
        return;
    OwningDocument &document = *document_;
    // Read from the working fonts, so a paragraph text font that was edited but not yet saved
    // already counts.
    const QString family = font(FontRow::paragraphText).family();
    if (PageController *pageController = document.pageController())
        pageController->showTableOfContent();
    // The edited fonts are saved within the same action that restyles the texts, so the document's
    // settings and its texts change together; saveToDocument() starts its own step inside this one
    // when there is something to save. The action refers to local variables and so has to run
    // before this method returns.
    runAsDocumentUndoStep(document, QStringLiteral("Apply to All Pages"), [this, &document, &family] {
        saveToDocument();
        restyleAllTexts(document, [&family](const AttributedString &text) {
            return FontFamilyChange::textInFamily(text, family);
        });
    });
}

} // namespace qw

#include "moc_AppFontSelectorState.cpp"
