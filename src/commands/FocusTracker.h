#pragma once

#include "app/FocusedValues.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace qw {

class DocumentWindow;
class FocusedValueRegistry;
class ManagedObject;
class ParagraphViewState;
class QuirewrightApp;
class QuirewrightDocument;

// Finds what a menu command acts on. Nothing is cached: every answer is read afresh from the
// application when it is asked for.
//
// - frontmostDocument(): the open document of the most recently activated document window; none until
//   the application has finished launching.
// - documentWindow(): that document's window, the document-window test of the commands.
// - focusedValues(): the focused values in force at the widget that holds (or, while another window is
//   active, last held) the keyboard focus in the frontmost document window, collected from it up its
//   parents to the window. Values published in another window (a panel, a dialog) are never seen.
// - firstResponder(): that widget itself (while the menu bar has the focus for the keyboard, the widget
//   that had it before); the paragraph text views are found from it.
// - firstResponderParagraphViewState(): the view state of the paragraph or side-note text view that is
//   the first responder (a side note's own state, whose note is set); none for any other widget.
// - documentOf(): the open document whose object store holds a model object.
//
// changed() tells the menus that one of these answers may have changed: the focus moved, a view
// published other values, a document opened or closed, or another document window came to the front.
class FocusTracker : public QObject
{
    Q_OBJECT

public:
    FocusTracker(QuirewrightApp &app, FocusedValueRegistry &registry, QObject *parent = nullptr);
    ~FocusTracker() override;

    QuirewrightDocument *frontmostDocument() const;
    DocumentWindow *documentWindow() const;
    QWidget *firstResponder() const;
    ParagraphViewState *firstResponderParagraphViewState() const;
    // The application's keyboard focus in any window, or while a menu has it for the keyboard, the
    // widget that had it before.
    QWidget *keyboardFocus() const;
    FocusedValues focusedValues() const;
    QuirewrightDocument *documentOf(const ManagedObject *object) const;

signals:
    void changed();

private:
    static bool isMenuWidget(const QWidget *widget);

    QuirewrightApp &app_;
    FocusedValueRegistry &registry_;
    // The last widget anywhere that took the focus other than a menu bar or menu, then its parents up to
    // its window: a field that goes away when the menu takes the focus leaves its holder.
    QList<QPointer<QWidget>> lastFocusChain_;
    QWidget *lastFocus() const;
};

} // namespace qw
