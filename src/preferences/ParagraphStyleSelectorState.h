#pragma once

#include "preferences/PreferenceTabState.h"
#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace qw {

class ApplicationDefaults;

// The colour of ruled text lines, with the raw values the settings store.
enum class TextLineColor { red = 0, blue = 1, black = 2, custom = 3 };
// The alignment choices the Paragraph pane offers; stored as left, center and right.
enum class ParagraphAlignment { leading, center, trailing };

// The values the Paragraph tab edits; as made, the factory values that "Revert to Default" gives. They
// are not the registered defaults that fresh preferences start from (line spacing 0, items numbered
// through the whole document, both custom colours gray).
struct ParagraphStyleChoice
{
    double lineSpacing = 3.0;
    ParagraphAlignment textAlignment = ParagraphAlignment::leading;
    bool paragraphItemCountPerChapter = true;
    bool textLines = true;
    TextLineColor textLineColor = TextLineColor::red;
    Color customTextLineColorLight = Color::system(SystemColor::gray);
    Color customTextLineColorDark = Color(1, 1, 1);

    friend bool operator==(const ParagraphStyleChoice &, const ParagraphStyleChoice &) = default;
};

// What the Paragraph tab of a preference window edits: line spacing and alignment of the paragraph
// style, item numbering per chapter, ruled text lines and their colours. Without a document it starts
// from the application preferences and writes the user defaults; with one (setDocument, then
// loadFromDocument) it edits that document's settings.
//
// Saving writes only the values that differ from the ones last loaded or saved: looking at the tab
// changes nothing, and the stored paragraph style is rebuilt (from the default style with the chosen
// spacing and alignment) only when spacing or alignment changed. Stored values are validated: a colour
// choice outside 0 to 3 reads as red and is written back as red with the next save, a line spacing
// outside 0 to 30 (or not a number) is clamped.
class ParagraphStyleSelectorState : public PreferenceTabState
{
    Q_OBJECT

public:
    static constexpr double maximumLineSpacing = 30.0;

    explicit ParagraphStyleSelectorState(ApplicationDefaults *applicationDefaults = nullptr, QObject *parent = nullptr);

    static ParagraphStyleChoice factoryValues() { return {}; }
    // The colour choice for a stored raw value; red for anything but 0 to 3.
    static TextLineColor textLineColorFromRawValue(qint64 value);

    const ParagraphStyleChoice &values() const { return values_; }
    void setLineSpacing(double spacing);
    void setTextAlignment(ParagraphAlignment alignment);
    void setParagraphItemCountPerChapter(bool perChapter);
    void setTextLines(bool textLines);
    void setTextLineColor(TextLineColor color);
    void setCustomTextLineColorLight(const Color &color);
    void setCustomTextLineColorDark(const Color &color);

    // The default paragraph style with the chosen line spacing and alignment.
    ParagraphStyle makeParagraphStyle() const;

    // The factory values; written with the next save.
    void revertToDefault() override;
    void loadFromDocument(OwningDocument &document) override;
    // Takes over the values that the document's settings changed since they were last loaded or saved
    // (by Undo, say), except those the user has changed and not yet saved.
    void takeDocumentChanges() override;
    // The changed values into the document's settings, as one undo step "Change Paragraph Style".
    void saveToDocument() override;
    // The changed values into the keys "paragraphTextStyle", "paragraphItemCountPerChapter", "textLines",
    // "textLineColor", "textLineColorLight" and "textLineColorDark".
    void saveToUserDefaults() override;
    // With a document: shows its table of contents, saves, and gives every paragraph and note text the
    // chosen spacing and alignment (each paragraph keeps its tab stops, indents and other settings; text
    // without a style gets the default style with them), as one undo step "Apply to All Pages".
    void applyToAllPages();

private:
    template<typename T>
    void assign(T &field, const T &value);
    // What the document's settings hold, as the pane shows it.
    ParagraphStyleChoice documentValues(OwningDocument &document) const;

    // The document's stored colour choice, read from its settings row: whether it is a value the pane
    // cannot show, which the next save replaces with the choice shown.
    static bool isUnusableStoredColor(OwningDocument &document);

    ParagraphStyleChoice values_;
    ParagraphStyleChoice storedValues_;
    // The colour choice last loaded was outside 0 to 3, so the store does not hold what the pane shows.
    bool storedColorUnusable_ = false;
};

} // namespace qw
