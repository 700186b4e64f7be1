#pragma once

#include "app/FocusedValues.h"
#include "model/OwningDocument.h"
#include "platform/text/Font.h"
#include "window/Binding.h"
#include "window/OutlineTapRule.h"
#include "window/ViewEnv.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <type_traits>

namespace qw {

class DocumentDefaults;

// What every line of one section or chapter outline shares: where it is shown (the window, or a print
// run), the document whose settings and page controller it uses, and whether every level is forced open.
struct OutlineContext
{
    ViewEnv env;
    // The window's document on screen, the print copy when printing.
    QPointer<OwningDocument> document;
    // Set only for a print document printed whole: every level is open and taps cannot close it.
    bool allLevelsOpen = false;
    // The print run's content scale; on screen the window's scale factor applies.
    std::optional<double> printScale;
    // The window's stored view states a print run carries, by object; empty on screen.
    QHash<QUuid, QByteArray> windowViewsStates;
    // Told after a line changed a selection set, so the view publishes it again for the menu commands.
    std::function<void()> selectionChanged;
    // The height of the title row of each kind of line (by its class), as its lines last measured it: the
    // lines of a long outline that are not made yet are given their place with it. The generation
    // counts the changes of these heights, so estimates made with older ones are made again.
    mutable QHash<const QMetaObject *, int> measuredRowHeights;
    mutable quint64 rowHeightsGeneration = 0;
    void measureRowHeight(const QMetaObject *kind, int height) const
    {
        int &known = measuredRowHeights[kind];
        if (known != height) {
            known = height;
            ++rowHeightsGeneration;
        }
    }
    // The fonts of each kind's title row when it was last measured: a row of that kind in the same fonts
    // is as tall (its parts are fixed by its kind), and is not measured again.
    mutable QHash<const QMetaObject *, QList<QFont>> measuredRowFonts;
    bool isRowMeasuredIn(const QMetaObject *kind, const QList<QFont> &fonts) const
    {
        const auto measured = measuredRowFonts.constFind(kind);
        return measured != measuredRowFonts.constEnd() && *measured == fonts;
    }
    void measureRowHeight(const QMetaObject *kind, int height, const QList<QFont> &fonts) const
    {
        measureRowHeight(kind, height);
        measuredRowFonts.insert(kind, fonts);
    }

    bool isPrinting() const { return env.print.printing; }
    double scaleFactor() const { return printScale ? *printScale : env.scaleFactor(); }
    // The document's settings; without a document, settings that answer the application defaults.
    const DocumentDefaults &defaults() const;
    void showObject(const DisplayableID &id) const;
    void showTableOfContent() const;
    void notifySelectionChanged() const
    {
        if (selectionChanged)
            selectionChanged();
    }
};
// The context of an outline in the document window.
OutlineContext windowOutlineContext(const ViewEnv &env);

using SharedOutlineContext = std::shared_ptr<const OutlineContext>;

// The tap actions of a line whose object its level can select, kept in `state->*selection`: Ctrl adds the
// object to the selection or takes it out, a plain tap on a level with a selection empties it; the state
// announces either, and every line that shows a selection frame follows it. `open` and `setLevelsBelowOpen` say what opening does. A state that has gone
// changes nothing and reads no selection.
template<typename State, typename Owner, typename T>
OutlineTapActions selectionTapActions(State *state, QSet<T *> Owner::*selection, T *object, Binding<bool> open,
                                      std::function<void(bool open)> setLevelsBelowOpen = {})
{
    QPointer<State> weak(state);
    return OutlineTapActions{[weak, selection, object] {
                                 if (weak)
                                     weak->toggleSelected(weak.data()->*selection, object);
                             },
                             [weak, selection] { return weak && !(weak.data()->*selection).isEmpty(); },
                             [weak, selection] {
                                 if (weak)
                                     weak->clearSelection(weak.data()->*selection);
                             },
                             std::move(open), std::move(setLevelsBelowOpen)};
}

// What the title field of a section, chapter, page or paragraph line publishes while it has the focus.
template<typename T>
FocusedValues focusedValuesOf(T *object)
{
    FocusedValues values;
    if constexpr (std::is_same_v<T, Section>)
        values.focusedSection = object;
    else if constexpr (std::is_same_v<T, Chapter>)
        values.focusedChapter = object;
    else if constexpr (std::is_same_v<T, Page>)
        values.focusedPage = object;
    else
        values.focusedParagraph = object;
    return values;
}

// Whether the views draw for a print run's copy of the document.
bool isOutlinePrintDocument(const OwningDocument *document);

// The open flag a line gives a child level: always open (ignoring writes) when every level is forced
// open, else the flag its view state keeps.
Binding<bool> printOpenBinding(const OutlineContext &context, Binding<bool> stored);

// A title font at the window's scale: the stored font at its size times `scaleFactor`. Only fonts follow
// the scale; widths and spacings of the outline do not.
Font scaledTitleFont(const Font &base, double scaleFactor);

// The tooltip of a line's arrow: the four lines of what Tap, Option-Tap, Command-Tap and a drag do.
QString outlineArrowHelp(const QString &tap, const QString &optionTap, const QString &commandTap, const QString &drag);

} // namespace qw
