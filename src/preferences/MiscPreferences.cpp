/*
 * Builds the tab's combo boxes and ties them to a state object obtained from the view state. A
 * pick in a box calls a setter of the state, the state's changed() runs showState, and showState
 * sets the boxes from the state. The constructor fills the state before it builds the boxes and
 * ends with a showState call, so they start out showing the loaded values. Leaving the tab saves
 * the state.
 */
#include "preferences/MiscPreferences.h"

#include "platform/text/Font.h"
#include "preferences/DatePatternFormat.h"
#include "preferences/MiscPreferencesState.h"
#include "preferences/PreferenceViewState.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

namespace {

QLabel *makeHeading(const QString &text, QWidget *parent)
{
    auto *heading = new QLabel(text, parent);
    heading->setFont(Font::systemFont(14, FontWeight::bold).toQFont());
    return heading;
}

// The entry at which `picker` holds `pattern`, or -1 (no entry shown) when it has none.
void choosePattern(QComboBox *picker, const QString &pattern)
{
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findData(pattern));
}

} // namespace

QDateTime MiscPreferences::exampleDate()
{
    // The one-digit day, month, minute and second make padded and unpadded patterns look
    // different: d.M.yyyy reads 5.3.2021 and dd.MM.yyyy reads 05.03.2021, while h:m reads 10:8 and
    // hh:mm reads 10:08.
    return QDateTime(QDate(2021, 3, 5), QTime(10, 8, 6), Qt::LocalTime);
}

const QStringList &MiscPreferences::datePatterns()
{
    // The empty entry is the choice of no date and is listed as "none". Templates are matched
    // against these strings exactly, so after a pattern is altered here, a template saved with the
    // old spelling shows no entry.
    static const QStringList patterns = {
        QString(),
        QStringLiteral("d.M.yyyy"),
        QStringLiteral("d.M.yy"),
        QStringLiteral("dd.MM.yyyy"),
        QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("dd/MM/yyyy"),
        QStringLiteral("d/M/yy"),
        QStringLiteral("d. MMM yyyy"),
        QStringLiteral("d. MMMM yyyy"),
        QStringLiteral("EEE, d.M.yy"),
        QStringLiteral("EEEE, d. MMMM yyyy"),
    };
    return patterns;
}

const QStringList &MiscPreferences::timePatterns()
{
    static const QStringList patterns = {
        QString(), QStringLiteral("hh:mm"), QStringLiteral("hh:mm:ss"), QStringLiteral("h:m"), QStringLiteral("h:m:s"),
    };
    return patterns;
}

MiscPreferences::MiscPreferences(OwningDocument *document, PreferenceViewState &viewState, QWidget *parent)
    : PreferencePane(parent)
    , state_(viewState.registerState(new MiscPreferencesState()))
{
    // A state that is already initialized or has a document keeps its values, because loading
    // again would overwrite edits not yet saved.
    if (document && !state_->isInitialized() && !state_->document()) {
        state_->setDocument(document);
        state_->loadFromDocument(*document);
    }
    state_->setInitialized(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    auto *formats = new QVBoxLayout();
    formats->addWidget(makeHeading(QStringLiteral("Date Format"), this));
    auto *pickers = new QFormLayout();
    datePicker_ = makePatternPicker(QStringLiteral("Date"), datePatterns());
    timePicker_ = makePatternPicker(QStringLiteral("Time"), timePatterns());
    pickers->addRow(QStringLiteral("Date"), datePicker_);
    pickers->addRow(QStringLiteral("Time"), timePicker_);
    formats->addLayout(pickers);
    formats->addStretch();
    layout->addLayout(formats);
    // activated comes only from a choice by the user, not from setCurrentIndex, so showState does
    // not feed back into the state. With the state as context object, the connection ends when the
    // state is destroyed.
    connect(datePicker_, &QComboBox::activated, state_,
            [this] { state_->setDateFormatTemplate(datePicker_->currentData().toString()); });
    connect(timePicker_, &QComboBox::activated, state_,
            [this] { state_->setTimeFormatTemplate(timePicker_->currentData().toString()); });

    if (!document) {
        auto *appearance = new QVBoxLayout();
        appearance->addWidget(makeHeading(QStringLiteral("Appearance"), this));
        appearancePicker_ = new QComboBox(this);
        appearancePicker_->setAccessibleName(QStringLiteral("Appearance"));
        // The value goes in as an int because showState looks it up as an int and the handler
        // below turns it back into the enum.
        appearancePicker_->addItem(QStringLiteral("System"), int(SelectedColorScheme::system));
        appearancePicker_->addItem(QStringLiteral("Light"), int(SelectedColorScheme::light));
        appearancePicker_->addItem(QStringLiteral("Dark"), int(SelectedColorScheme::dark));
        appearancePicker_->setFixedWidth(100);
        appearance->addWidget(appearancePicker_);
        appearance->addStretch();
        layout->addLayout(appearance);
        connect(appearancePicker_, &QComboBox::activated, state_, [this] {
            state_->setColorScheme(SelectedColorScheme(appearancePicker_->currentData().toInt()));
        });
    }
    layout->addStretch();
    setMinimumSize(400, 222);

    // Connected after the load and after the boxes are made, since showState uses both pattern
    // boxes without a null check.
    connect(state_, &MiscPreferencesState::changed, this, &MiscPreferences::showState);
    showState();
}

QComboBox *MiscPreferences::makePatternPicker(const QString &label, const QStringList &patterns)
{
    auto *picker = new QComboBox(this);
    picker->setAccessibleName(label);
    picker->setFixedWidth(200);
    for (const QString &pattern : patterns) {
        const QString example = pattern.isEmpty() ? QStringLiteral("none") : formatWithDatePattern(pattern, exampleDate());
        // The entry shows the example but carries the pattern as its data, which is what the
        // handlers store and choosePattern searches for.
        picker->addItem(example, pattern);
    }
    return picker;
}

void MiscPreferences::showState()
{
    choosePattern(datePicker_, state_->dateFormatTemplate());
    choosePattern(timePicker_, state_->timeFormatTemplate());
    // Null in a document's window, where the constructor makes no appearance box.
    if (appearancePicker_) {
        const QSignalBlocker quiet(appearancePicker_);
        appearancePicker_->setCurrentIndex(appearancePicker_->findData(int(state_->colorScheme())));
    }
}

void MiscPreferences::paneDidDisappear()
{
    if (state_)
        state_->savePreferences();
}

} // namespace qw

#include "moc_MiscPreferences.cpp"
