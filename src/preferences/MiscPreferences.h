#pragma once

#include "preferences/PreferencePane.h"

#include <QDateTime>
#include <QPointer>

class QComboBox;

namespace qw {

class MiscPreferencesState;
class OwningDocument;
class PreferenceViewState;

// The "Miscellaneous" tab: the date format and the time format, each picked from a list whose entries
// show an example moment (5 March 2021, 10:08:06) in that format, and, in the application's window only,
// the appearance of the windows. A template that is not in its list shows no entry chosen. The templates
// are saved when the tab is left; the appearance applies at once.
class MiscPreferences : public PreferencePane
{
    Q_OBJECT

public:
    MiscPreferences(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent = nullptr);

    // The moment every entry shows.
    static QDateTime exampleDate();
    static const QStringList &datePatterns();
    static const QStringList &timePatterns();

    MiscPreferencesState &state() const { return *state_; }
    void paneDidDisappear() override;

private:
    QComboBox *makePatternPicker(const QString &label, const QStringList &patterns);
    void showState();

    QPointer<MiscPreferencesState> state_;
    QComboBox *datePicker_ = nullptr;
    QComboBox *timePicker_ = nullptr;
    QComboBox *appearancePicker_ = nullptr;
};

} // namespace qw
