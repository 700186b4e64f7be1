#pragma once

#include "preferences/PreferenceTabState.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace qw {

class ApplicationDefaults;

// The appearance of the document windows, stored under "colorScheme" with these raw values.
enum class SelectedColorScheme { system = 0, light = 1, dark = 2 };

// What the Miscellaneous tab of a preference window edits: the date and time templates (date patterns
// of ICU; the empty template means none), and the appearance. The templates belong to the application
// preferences without a document and to the document's settings with one; the appearance is always an
// application preference, stored the moment it changes, and every open document window is told to
// redraw.
//
// A stored appearance outside 0 to 2 is clamped (below 0 to system, above 2 to dark) and written back.
// Saving writes only templates that differ from the ones last loaded or saved.
class MiscPreferencesState : public PreferenceTabState
{
    Q_OBJECT

public:
    static inline const QString defaultDateFormatTemplate = QStringLiteral("d.M.yyyy");
    static inline const QString defaultTimeFormatTemplate = QStringLiteral("hh:mm");
    static constexpr SelectedColorScheme defaultColorScheme = SelectedColorScheme::system;

    explicit MiscPreferencesState(ApplicationDefaults *applicationDefaults = nullptr, QObject *parent = nullptr);

    // The appearance for a stored raw value, clamped into 0 to 2.
    static SelectedColorScheme colorSchemeFromRawValue(qint64 value);


    const QString &dateFormatTemplate() const { return dateFormatTemplate_; }
    void setDateFormatTemplate(const QString &pattern);
    const QString &timeFormatTemplate() const { return timeFormatTemplate_; }
    void setTimeFormatTemplate(const QString &pattern);
    SelectedColorScheme colorScheme() const { return colorScheme_; }
    // Stores the choice under "colorScheme" and has every open document redraw.
    void setColorScheme(SelectedColorScheme scheme);

    // The default templates; in the application window the appearance too (a document's window leaves
    // the application's appearance alone: it does not show it).
    void revertToDefault() override;
    // The document's templates (empty where it has none).
    void loadFromDocument(OwningDocument &document) override;
    // Takes over the templates that the document's settings changed since they were last loaded or
    // saved (by Undo, say), except one the user has changed and not yet saved.
    void takeDocumentChanges() override;
    // The templates into the document's settings with a document, else saveToUserDefaults (save).
    void savePreferences() { save(); }
    void saveToDocument() override;
    void saveToUserDefaults() override;

private:
    QString dateFormatTemplate_ = defaultDateFormatTemplate;
    QString timeFormatTemplate_ = defaultTimeFormatTemplate;
    SelectedColorScheme colorScheme_ = defaultColorScheme;
    QString storedDateFormatTemplate_;
    QString storedTimeFormatTemplate_;
};

} // namespace qw
