#pragma once

#include "app/QuirewrightDocument.h"
#include "app/WindowGeometry.h"
#include "model/Paragraph.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/text/TextRange.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUuid>

#include <optional>

namespace qw {

class ParagraphViewState;

// The part of a paragraph's view that keeps the keyboard focus when a command moves the paragraph.
enum class ParagraphFocusPart { title, text };

// The view state of one document window: the scale of the document's text and items, the measured sizes
// of the window, the page area and the side pane's content, the page area's share of the window width,
// the open flags of the paragraphs and of the side pane's outline, and the JSON records that the other
// view states of the window keep (windowViewsStates: the open levels of the section and chapter views,
// the side-note widths), which the document keeps between openings in its store's metadata.
//
// loadViewState reads the persisted part from the document; storeViewState writes it back, only the
// values that differ, as view state: never an undo step and never an edit of the document. What it
// writes goes into the package with the next save of a real change, or when the document closes.
// Values read from the document are validated: the scale is clamped, a share that is not a number or
// outside 0 … 1 gives the default, and side-pane data that is not the exact JSON form is ignored.
//
// Every assignment of a value announces objectDidChange once the value is stored; the scale factor and
// the page-area size announce themselves first through the WindowGeometry signals.
class ContentViewState : public WindowGeometry
{
    Q_OBJECT

public:
    static constexpr double defaultScaleFactor = 1.0;
    static constexpr double defaultRelativeDocumentWidth = 0.8;
    static constexpr double zoomStep = 1.1;
    // The width of the separator between side pane and page area, and the smaller margin openSidePane
    // leaves.
    static constexpr double separatorWidth = 5.0;
    static constexpr double openSidePaneMargin = 3.0;

    explicit ContentViewState(QObject *parent = nullptr);
    ~ContentViewState() override;

    QuirewrightDocument *document() const { return document_; }
    void setDocument(QuirewrightDocument *document);

    // Clamped to the range a document may store; a value that is not a number is ignored. Every
    // assignment, also of the same value, announces scaleFactorChanged.
    void setScaleFactor(double factor);
    void zoomIn() { setScaleFactor(scaleFactor() * zoomStep); }
    void zoomOut() { setScaleFactor(scaleFactor() / zoomStep); }

    QSizeF windowSize() const { return windowSize_; }
    void setWindowSize(QSizeF size);
    // Announces contentSizeChanged when the size differs from the one before.
    void setContentSize(QSizeF size);
    QSizeF maxSidePaneSize() const { return maxSidePaneSize_; }
    void setMaxSidePaneSize(QSizeF size);
    // The page area's share of the window width, 0 … 1 (1: side pane closed); other values are clamped,
    // a value that is not a number is ignored.
    double relativeDocumentViewWidth() const { return relativeDocumentViewWidth_; }
    void setRelativeDocumentViewWidth(double share);
    // Gives the side pane the width its content needs; nothing before the window was measured.
    void openSidePane();
    void closeSidePane() { setRelativeDocumentViewWidth(1.0); }

    // A scroll position handed from the paragraph text view to the paragraph page view.
    double relativeScrollViewPosition() const { return relativeScrollViewPosition_; }
    void setRelativeScrollViewPosition(double position) { relativeScrollViewPosition_ = position; }

    QHash<QUuid, QByteArray> &windowViewsStates() { return windowViewsStates_; }
    const QHash<QUuid, QByteArray> &windowViewsStates() const { return windowViewsStates_; }
    ParagraphDisplayStates &paragraphDisplayStates() { return paragraphDisplayStates_; }
    const ParagraphDisplayStates &paragraphDisplayStates() const { return paragraphDisplayStates_; }
    QHash<QUuid, bool> &sitePaneViewsState() { return sitePaneViewsState_; }

    // The state of the paragraph whose text has the keyboard focus; weak, so it reads null once that
    // state (or its window) is gone.
    ParagraphViewState *focusedParagraphViewState() const;
    void setFocusedParagraphViewState(ParagraphViewState *state);
    // A paragraph whose title or text is to take the keyboard focus once its view shows it where the
    // paragraph now is (after a command moved it and its view is rebuilt). One request at a time: a later
    // one replaces it, and the paragraph's view takes it once: a request for the text when `textShown`.
    void requestFocus(const Paragraph &paragraph, ParagraphFocusPart part) { focusRequest_ = {paragraph.uuid(), part}; }
    std::optional<ParagraphFocusPart> takeFocusRequest(const QUuid &paragraph, bool textShown);

    // The match of the search hit the window shows, marked in the text of its paragraph or note
    // (SearchHighlight sets and clears it). Each window marks its own hit, also when two windows show one
    // document. None for any other text, and none once the marked paragraph or note is gone.
    std::optional<TextRange> foundRangeIn(const ParagraphProtocol *holder) const;
    // `holder` is a Paragraph or a Note; the range replaces the one marked before, in whichever text.
    void setFoundRange(ParagraphProtocol &holder, TextRange range);
    void clearFoundRange();

    // The document's background texture name; none without a document or settings row.
    std::optional<QString> backgroundImageName() const;

    // Reads the scale, the paragraphs' open flags and the side pane's flags from the document, and from
    // then on stores the view state before each of the document's saves.
    void loadViewState();
    // Has every view state of the document write its record (the "storeViewState" notification), then
    // writes the persisted part into the document's objects.
    void storeViewState();

    // The page area's share as the document stores it: the default without a settings row, for a value
    // that is not a number, or one outside 0 … 1.
    static double storedRelativeDocumentWidth(const QuirewrightDocument *document);
    // Writes the current share into the document's settings, as view state.
    void storeRelativeDocumentWidth();

signals:
    void objectDidChange();
    // After the found range was set or cleared; the text views repaint their mark.
    void foundRangeChanged();

private:
    void loadParagraphDisplayStates();
    void storeParagraphStates(ObjectContext &context);
    void storeSidePaneState();
    void loadWindowViewsStates();
    void storeWindowViewsStates(ObjectContext &context);
    void keepDocumentRecords(const ObjectContext &context, QHash<QUuid, QByteArray> &records) const;
    bool namesShownObject(const ObjectContext &context, const QUuid &uuid) const;

    QPointer<QuirewrightDocument> document_;
    double relativeScrollViewPosition_ = 0;
    QSizeF windowSize_{100, 100};
    QSizeF maxSidePaneSize_{100, 200};
    double relativeDocumentViewWidth_ = 0.7;
    QHash<QUuid, QByteArray> windowViewsStates_;
    ParagraphDisplayStates paragraphDisplayStates_;
    // The open flags as the document holds them, so a store writes only the ones that changed.
    ParagraphDisplayStates storedParagraphDisplayStates_;
    QHash<QUuid, bool> sitePaneViewsState_;
    QPointer<ParagraphViewState> focusedParagraphViewState_;
    struct FocusRequest
    {
        QUuid paragraph;
        ParagraphFocusPart part = ParagraphFocusPart::text;
    };
    FocusRequest focusRequest_;
    // The found range's text, compared by address only; its notifier lives as long as the paragraph or
    // note, so a text made later at the same address is never taken for it.
    const ParagraphProtocol *foundRangeHolder_ = nullptr;
    QPointer<ObjectChangeNotifier> foundRangeHolderNotifier_;
    TextRange foundRange_;
    QMetaObject::Connection saveConnection_;
    QMetaObject::Connection backgroundConnection_;
};

} // namespace qw
