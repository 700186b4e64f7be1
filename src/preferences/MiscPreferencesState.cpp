/*
 * Holds the templates and the appearance while the tab edits them, and moves them to and from the
 * document's settings or the user defaults. Beside each shown template it keeps the stored one, as
 * last read or written, and comparing the two tells whether there is an unsaved edit. Loading and
 * saving make the two equal again, while takeDocumentChanges merges in what changed in the
 * document meanwhile. The appearance has no such pair, since setColorScheme writes it at once.
 */
#include "preferences/MiscPreferencesState.h"

#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UserDefaults.h"
#include "preferences/DocumentUndoStep.h"

namespace qw {

MiscPreferencesState::MiscPreferencesState(ApplicationDefaults *applicationDefaults, QObject *parent)
    : PreferenceTabState(applicationDefaults, parent)
{
    const UserDefaults &user = applicationDefaults_.userDefaults();
    dateFormatTemplate_ = user.stringForKey(DefaultsKey::dateFormat).value_or(defaultDateFormatTemplate);
    timeFormatTemplate_ = user.stringForKey(DefaultsKey::timeFormat).value_or(defaultTimeFormatTemplate);
    storedDateFormatTemplate_ = dateFormatTemplate_;
    storedTimeFormatTemplate_ = timeFormatTemplate_;
    // Goes through the setter so that a clamped value is written back: a stored 7 becomes dark and
    // is replaced by 2.
    setColorScheme(colorSchemeFromRawValue(user.integerForKey(DefaultsKey::colorScheme)));
}

SelectedColorScheme MiscPreferencesState::colorSchemeFromRawValue(qint64 value)
{
    if (value < 0)
        return SelectedColorScheme::system;
    if (value > 2)
        return SelectedColorScheme::dark;
    return SelectedColorScheme(value);
}

void MiscPreferencesState::setDateFormatTemplate(const QString &pattern)
{
    if (pattern == dateFormatTemplate_)
        return;
    dateFormatTemplate_ = pattern;
    emit changed();
}

void MiscPreferencesState::setTimeFormatTemplate(const QString &pattern)
{
    if (pattern == timeFormatTemplate_)
        return;
    timeFormatTemplate_ = pattern;
    emit changed();
}

void MiscPreferencesState::setColorScheme(SelectedColorScheme scheme)
{
    // Only the signal depends on this comparison. A stored -3 is clamped to system, which
    // colorScheme_ already holds at construction, yet the -3 must still be replaced by 0 below.
    if (scheme != colorScheme_) {
        colorScheme_ = scheme;
        emit changed();
    }
    // Written unless exactly this choice is in effect already, so a clamped or unreadable value is
    // replaced and an unchanged one leaves the preferences file alone.
    UserDefaults &user = applicationDefaults_.userDefaults();
    if (user.value(DefaultsKey::colorScheme).toString() != QString::number(int(scheme)))
        user.setValue(DefaultsKey::colorScheme, int(scheme));
    for (OwningDocument *document : DocumentRegistry::documents())
        document->requestContentRedraw();
}

void MiscPreferencesState::revertToDefault()
{
    setDateFormatTemplate(defaultDateFormatTemplate);
    setTimeFormatTemplate(defaultTimeFormatTemplate);
    if (!document_)
        setColorScheme(defaultColorScheme);
}

void MiscPreferencesState::loadFromDocument(OwningDocument &document)
{
    const DocumentDefaults *settings = document.documentDefaults();
    setDateFormatTemplate(settings ? settings->dateFormatTemplate() : QString());
    setTimeFormatTemplate(settings ? settings->timeFormatTemplate() : QString());
    storedDateFormatTemplate_ = dateFormatTemplate_;
    storedTimeFormatTemplate_ = timeFormatTemplate_;
}

void MiscPreferencesState::takeDocumentChanges()
{
    const DocumentDefaults *settings = document_ ? document_->documentDefaults() : nullptr;
    if (!settings)
        return;
    // Returns whether the shown template moved. Say "d.M.yyyy" is stored and shown, and Undo makes
    // the document's template "yyyy-MM-dd": both move to it. Had the user picked "d.M.yy"
    // meanwhile, only the stored one would move, and the pick would stay and be written at the
    // next save.
    const auto takeOver = [](const QString &current, QString &stored, QString &shown) {
        if (current == stored)
            return false;
        // Must be worked out before `stored` is overwritten, or an untouched template would look
        // like an edit.
        const bool unsavedEdit = shown != stored;
        stored = current;
        if (unsavedEdit)
            return false;
        shown = current;
        return true;
    };
    // Both calls run before the results are combined, because || on the calls themselves would
    // skip the time template once the date was taken.
    const bool dateTaken = takeOver(settings->dateFormatTemplate(), storedDateFormatTemplate_, dateFormatTemplate_);
    const bool timeTaken = takeOver(settings->timeFormatTemplate(), storedTimeFormatTemplate_, timeFormatTemplate_);
    if (dateTaken || timeTaken)
        emit changed();
}

void MiscPreferencesState::saveToDocument()
{
    DocumentDefaults *settings = document_ ? document_->documentDefaults() : nullptr;
    // Returns before an undo step is begun when neither template was edited.
    if (!settings || (dateFormatTemplate_ == storedDateFormatTemplate_ && timeFormatTemplate_ == storedTimeFormatTemplate_))
        return;
    // Both templates go into one step, so a single Undo takes them back together.
    runAsDocumentUndoStep(*document_, QStringLiteral("Change Date and Time Format"), [this, settings] {
        settings->setTimeFormatTemplate(timeFormatTemplate_);
        settings->setDateFormatTemplate(dateFormatTemplate_);
    });
    storedDateFormatTemplate_ = dateFormatTemplate_;
    storedTimeFormatTemplate_ = timeFormatTemplate_;
}

void MiscPreferencesState::saveToUserDefaults()
{
    UserDefaults &user = applicationDefaults_.userDefaults();
    // An unedited template is not written, so a key that was absent stays absent and goes on
    // falling back to the default.
    if (dateFormatTemplate_ != storedDateFormatTemplate_)
        user.setValue(DefaultsKey::dateFormat, dateFormatTemplate_);
    if (timeFormatTemplate_ != storedTimeFormatTemplate_)
        user.setValue(DefaultsKey::timeFormat, timeFormatTemplate_);
    storedDateFormatTemplate_ = dateFormatTemplate_;
    storedTimeFormatTemplate_ = timeFormatTemplate_;
}

} // namespace qw

#include "moc_MiscPreferencesState.cpp"
