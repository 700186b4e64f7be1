#pragma once

#include "model/OwningDocument.h"
#include "model/settings/Appearance.h"
#include "platform/text/Color.h"
#include "platform/text/DisplayableID.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace qw {

class ApplicationDefaults;
class DocumentProperties;

// The settings of one document, kept in its one DocumentProperties row and answered with a fallback when
// the row lacks a usable value: fonts and style from the application defaults, measures from the user
// defaults, colours from the fixed line colours. Used on the GUI thread with the document's context.
//
// A document gets it through loadedFor(), which connects it in the order it needs: the context, the
// settings row, then the document. Without a row every read falls back and every write stores nothing.
class DocumentDefaults : public QObject
{
    Q_OBJECT

public:
    // Over `applicationDefaults`, or the shared ones when null.
    explicit DocumentDefaults(ApplicationDefaults *applicationDefaults = nullptr, QObject *parent = nullptr);
    ~DocumentDefaults() override;

    // The settings of `document`, read from the store of `context` (applicationDefaults as above).
    static std::unique_ptr<DocumentDefaults> loadedFor(ObjectContext *context, OwningDocument *document,
                                                       ApplicationDefaults *applicationDefaults = nullptr);

    ObjectContext *objectContext() const { return context_; }
    void setObjectContext(ObjectContext *context) { context_ = context; }
    DocumentProperties *documentProperties() const { return properties_; }
    OwningDocument *document() const { return document_; }
    void setDocument(OwningDocument *document) { document_ = document; }

    // Finds the settings row, keeping the oldest when there are several (the others are deleted with the
    // next save), or makes and seeds one and saves it when the store has none. A read-only store, or a
    // fetch that fails, gets no new row. Neither makes an undo step.
    void loadDocumentProperties();
    // Seeds the row from the application defaults and the user defaults.
    void fillDocumentProperties();

    // Fonts, stored colours and the paragraph style decoded from the row are kept until the row changes.
    // A copy whose settings nothing changes while it is read (the print copy, which reads them for every
    // printed object) keeps the fallbacks too: each value is decoded once and answered from then on. A
    // write through this object forgets them.
    void keepDecodedValues() { keepsDecodedValues_ = true; }
    // How many times a font, a stored colour or the paragraph style was decoded (or taken from the
    // fallback).
    int decodeCount() const { return decodeCount_; }

    Font tocTitleFont() const;
    Font sectionTitleFont() const;
    Font chapterTitleFont() const;
    Font pageTitleFont() const;
    Font paragraphTitleFont() const;
    Font paragraphTextFont() const;
    Font legendTextFont() const;
    Font tableFieldTextFont() const;
    void setTocTitleFont(const Font &font);
    void setSectionTitleFont(const Font &font);
    void setChapterTitleFont(const Font &font);
    void setPageTitleFont(const Font &font);
    void setParagraphTitleFont(const Font &font);
    void setParagraphTextFont(const Font &font);
    void setLegendTextFont(const Font &font);
    void setTableFieldTextFont(const Font &font);
    ParagraphStyle paragraphTextStyle() const;
    void setParagraphTextStyle(const ParagraphStyle &style);

    // Measures in points, stored as whole 16-bit numbers (fractions cut toward zero). Reads fall back to
    // the application defaults when the row's value is unusable: negative (header height: 0 or less).
    // Writes of a negative value (indent and header height: 0 or less) are ignored.
    double pageBorderWidth() const;
    void setPageBorderWidth(double width);
    double pageHeaderHeight() const;
    void setPageHeaderHeight(double height);
    double paragraphItemFrameWidth() const;
    void setParagraphItemFrameWidth(double width);
    double paragraphIndent() const;
    void setParagraphIndent(double indent);

    bool paragraphItemTextFlow() const;
    void setParagraphItemTextFlow(bool textFlow);
    bool paragraphItemCountPerChapter() const;
    void setParagraphItemCountPerChapter(bool perChapter);

    // 1.33 without a row; writes are clamped to 0.33 … 3.0 and stored only when they differ.
    double fontScaleFactor() const;
    void setFontScaleFactor(double factor);

    // Stored only when changed, then the window's background redrawn.
    bool backgroundStandard() const;
    void setBackgroundStandard(bool standard);
    bool backgroundCustomColor() const;
    void setBackgroundCustomColor(bool custom);
    bool usesBackgroundImage() const;
    // The colour behind the pages in the appearance that the "colorScheme" preference chooses (1 light,
    // 2 dark, otherwise `systemAppearance`): the text background of that appearance for the standard
    // background, else the stored colour of that appearance, else the text background.
    Color backgroundColor(Appearance systemAppearance = currentAppearance()) const;
    std::optional<Color> backgroundColorLight() const;
    void setBackgroundColorLight(const std::optional<Color> &color);
    std::optional<Color> backgroundColorDark() const;
    void setBackgroundColorDark(const std::optional<Color> &color);
    std::optional<QString> backgroundImageName() const;
    void setBackgroundImageName(const std::optional<QString> &name);

    // True without a row.
    bool textLines() const;
    void setTextLines(bool textLines);
    // By the row's choice: 1 blue, 2 text colour, 3 the custom colour of the appearance, else red.
    Color textLineColor(Appearance appearance = currentAppearance()) const;
    // The stored custom colours with alpha 1.0, else the red line colour; writes store alpha 1.0.
    Color textLineColorLight() const;
    void setTextLineColorLight(const Color &color);
    Color textLineColorDark() const;
    void setTextLineColorDark(const Color &color);

    std::optional<DisplayableID> initialDisplayableID() const;
    void setInitialDisplayableID(const std::optional<DisplayableID> &id);

    // Empty when unset; writing the empty string clears the value.
    QString dateFormatTemplate() const;
    void setDateFormatTemplate(const QString &format);
    QString timeFormatTemplate() const;
    void setTimeFormatTemplate(const QString &format);

signals:
    // A value read here may have changed: the settings row announced a change (a preference window's
    // save, an undo or redo of one), or an application preference that a read falls back on was written.
    // The decoded values are forgotten first, so a receiver reads the new ones.
    void settingsChanged();

private:
    QVariant stored(const QString &key) const;
    void store(const QString &key, const QVariant &value);
    bool storedFlag(const QString &key, bool fallback) const;
    Font font(const QString &key, Font (ApplicationDefaults::*fallback)() const) const;
    void setFont(const QString &key, const Font &font);
    std::optional<double> storedMeasure(const QString &key) const;
    void storeMeasure(const QString &key, double value);
    std::optional<Color> storedColor(const QString &key) const;
    Color customLineColor(const QString &key) const;
    void storeCustomLineColor(const QString &key, const Color &color);
    void setChangedFlag(const QString &key, bool value);
    void setBackgroundColor(const QString &key, const std::optional<Color> &color);
    void setTemplate(const QString &key, const QString &format);
    void refreshContent();
    void followPropertiesRow();
    void forgetDecodedValues();
    void applicationPreferenceChanged(const QString &key);
    // Whether a value just decoded is kept: always for a copy that keeps them, otherwise when it came from
    // the row, whose changes forget it (a fallback follows the application defaults, which may change).
    bool keepsDecoded(bool fromTheRow) const;

    ApplicationDefaults &applicationDefaults_;
    QPointer<ObjectContext> context_;
    DocumentProperties *properties_ = nullptr;
    QPointer<OwningDocument> document_;
    bool keepsDecodedValues_ = false;
    mutable QHash<QString, Font> keptFonts_;
    mutable QHash<QString, std::optional<Color>> keptColors_;
    mutable std::optional<ParagraphStyle> keptStyle_;
    mutable int decodeCount_ = 0;
};

} // namespace qw
