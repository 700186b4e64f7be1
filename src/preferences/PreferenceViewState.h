#pragma once

#include "model/OwningDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace qw {

class AppFontSelectorState;
class DocumentStyleSelectorState;
class MiscPreferencesState;
class ParagraphStyleSelectorState;
class PreferenceTabState;

// Ties the panes of one preference window together. Each pane registers its state here the first time
// its tab is shown, and the state stays for the life of the window (owned by this object). "Revert All
// to Default" reaches every registered state, and closing the window saves every registered state:
// into the document's settings in a document's window, into the user defaults in the application's.
// States of tabs never shown are neither reverted nor saved.
class PreferenceViewState : public QObject
{
    Q_OBJECT

public:
    explicit PreferenceViewState(QObject *parent = nullptr);
    ~PreferenceViewState() override;

    bool isInitialized() const { return initialized_; }
    // Fixes the window's mode once: a document's window (`document` set) or the application's.
    void initialize(OwningDocument *document);
    OwningDocument *document() const { return document_; }
    std::optional<bool> isDocumentPreferenceViewState() const { return isDocumentPreferenceViewState_; }

    // Saves every registered state when `window` closes. Called once the window exists.
    void watchWindow(QWidget *window);

    AppFontSelectorState *fontSelectorState() const { return fontSelectorState_; }
    ParagraphStyleSelectorState *paragraphStyleSelectorState() const { return paragraphStyleSelectorState_; }
    DocumentStyleSelectorState *documentStyleSelectorState() const { return documentStyleSelectorState_; }
    MiscPreferencesState *miscPreferencesState() const { return miscPreferencesState_; }
    // Registration takes the state over; a field that is set already keeps its state (the given one is
    // deleted) and that one is returned.
    AppFontSelectorState *registerState(AppFontSelectorState *state);
    ParagraphStyleSelectorState *registerState(ParagraphStyleSelectorState *state);
    DocumentStyleSelectorState *registerState(DocumentStyleSelectorState *state);
    MiscPreferencesState *registerState(MiscPreferencesState *state);

    // In this order: fonts, paragraph, document, miscellaneous.
    void revertAllToDefault();
    void saveAll();
    // In a document's window: every registered state takes over what the document's settings changed
    // under it. Runs after each Undo and Redo of the document, so the window never shows (and later
    // writes back) settings that the document no longer has.
    void takeDocumentChanges();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template<typename State>
    State *take(QPointer<State> &field, State *state);
    // The registered states, in the order of revertAllToDefault.
    QList<PreferenceTabState *> tabStates() const;

    bool initialized_ = false;
    QPointer<OwningDocument> document_;
    std::optional<bool> isDocumentPreferenceViewState_;
    QPointer<QWidget> window_;
    QPointer<AppFontSelectorState> fontSelectorState_;
    QPointer<ParagraphStyleSelectorState> paragraphStyleSelectorState_;
    QPointer<DocumentStyleSelectorState> documentStyleSelectorState_;
    QPointer<MiscPreferencesState> miscPreferencesState_;
};

} // namespace qw
