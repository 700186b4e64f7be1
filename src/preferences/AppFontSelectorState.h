#pragma once

#include "preferences/PreferenceTabState.h"
#include "platform/text/Font.h"
#include "preferences/ExclusiveBoolArray.h"
#include "preferences/FontSelectorElement.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace qw {

class ApplicationDefaults;

// The eight fonts of titles and texts, in the order the Fonts pane shows them.
enum class FontRow { tocTitle, sectionTitle, chapterTitle, pageTitle, paragraphTitle, paragraphText, legendText, tableField };
inline constexpr int fontRowCount = 8;

// What the Fonts tab of a preference window edits. Without a document it starts from the application
// preferences and writes the user defaults; once given a document (setDocument, then loadFromDocument)
// it edits that document's settings row. Fonts keep their own point sizes.
//
// Saving writes only the fonts that differ from the ones last loaded or saved, so looking at the tab
// changes nothing. Every row is offered as a FontSelectorElement; ticking one unticks the others.
class AppFontSelectorState : public PreferenceTabState
{
    Q_OBJECT

public:
    // The point sizes a stored font is shown and kept with; a stored size outside is read as the nearest.
    static constexpr double minimumPointSize = 1.0;
    static constexpr double maximumPointSize = 288.0;

    // Over `applicationDefaults`, the shared ones when null.
    explicit AppFontSelectorState(ApplicationDefaults *applicationDefaults = nullptr, QObject *parent = nullptr);
    ~AppFontSelectorState() override;

    static QString label(FontRow row);
    // The user-defaults key and settings attribute of a row.
    static QString key(FontRow row);



    // The rows, rebuilt by loadFromDocument (fontSelectorsRebuilt() then).
    std::vector<FontSelectorElement *> fontSelectors() const;

    const Font &font(FontRow row) const { return fonts_[size_t(row)]; }
    // True when some font differs from the one last loaded or saved.
    bool fontDidChange() const { return fonts_ != storedFonts_; }

    // Every row back to its factory font; written with the next save.
    void revertToDefault() override;
    // The document's fonts (the application's where its settings row has none), as new rows.
    void loadFromDocument(OwningDocument &document) override;
    // The changed fonts into the settings row of document(), as one undo step "Change Fonts".
    void saveToDocument() override;
    // The changed fonts into the application preferences.
    void saveToUserDefaults() override;
    // Takes over the fonts that the document's settings changed since they were last loaded or saved
    // (by Undo, say), except in rows the user has changed and not yet saved.
    void takeDocumentChanges() override;
    // With a document: shows its table of contents, saves, and moves every font of every paragraph and
    // note text to the family of the paragraph text font (sizes, weights, slants, attachments and all
    // other attributes kept), all as one undo step "Apply to All Pages". Without one, nothing.
    void applyToAllPages();

signals:
    void fontSelectorsRebuilt();

private:
    void setFont(FontRow row, const Font &font);
    void makeFontSelectors();

    std::array<Font, fontRowCount> fonts_;
    std::array<Font, fontRowCount> storedFonts_;
    std::vector<std::unique_ptr<FontSelectorElement>> rows_;
    ExclusiveBoolArray fontSelection_;
};

} // namespace qw
