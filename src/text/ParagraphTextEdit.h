#pragma once

#include "platform/text/Font.h"
#include "platform/text/TextRange.h"
#include "text/ParagraphTextController.h"

#include <QEvent>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

namespace qw {

class ContentViewState;
class FontDialogChange;
class ParagraphTextController;
class SpellingMarks;
class WebLinkMarks;

// The editor of one paragraph's or side note's text: a QTextEdit without scroll bars over the
// controller's document. It draws the search hit's highlight under the text and the ruled lines (broken
// where item views lie over the text) after it, keeps placeholder keys and links out of the typing
// attributes, adds the side-column and text-line commands to its context menu, turns straight quotes and
// double hyphens into typographic ones, makes typed web addresses links (WebLinks), shows a link's address
// as its tool tip and opens it on Ctrl+click (a plain click in read-only text), and sends Undo and Redo to
// the document's undo manager. Focus changes always reach QTextEdit (its caret and input method depend on
// them) and tell the controller that editing began or ended. Pasted and dropped text keeps its characters,
// character formats and paragraph breaks only (PastedText). The editor is read-only while its controller
// is not editable (printing, or a read-only document).
class ParagraphTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int findIndicatorMilliseconds = 1000;

    explicit ParagraphTextEdit(ParagraphTextController *controller, QWidget *parent = nullptr);

    ParagraphTextController *controller() const { return controller_; }

    // The size the text and the hosted items need at the width: the width and the height they take.
    QSizeF textSize(double width) const;
    // After the document was rebuilt at another scale: the selection (or insertion point) goes back where it
    // was; what is typed next takes the rescaled text's attributes.
    void restoreSelection(int anchor, int position);

    // Briefly marks a found range (clamped into the text).
    void showFindIndicator(TextRange range);
    // Sets the font of the selection (as the undo step "Font"), or of what is typed next, from the font
    // dialog, which shows the font of the selection's first character at its stored size.
    void orderFrontFontPanel();
    // The font of the selection's first character (else of the character before the caret), at its stored
    // size.
    Font fontAtSelection() const;
    // Sets what the user changed in the font dialog, and only that, in every run of the selection.
    void applyFontChange(const FontDialogChange &change);
    // Runs a change of the text made through this editor (a menu's formatting, an insertion) as one undo
    // step of that name, apart from any typing before it. A change that leaves the text as it was (a format
    // for what is typed next) makes no step.
    void changeAsNamedStep(const QString &name, const std::function<void()> &change);

    // The ruled lines' positions in the area: below each line, at the descender of its first character.
    std::vector<QLineF> textLineSegments(const QRectF &area) const;
    QColor textLineColor() const;

    // How far the text is scrolled in the viewport. The editor grows to its text and shows no scroll bars,
    // but Qt scrolls it to keep the caret in sight while it is shorter than its text (after a long paste,
    // until it has grown): a point of the text stands at its text position minus this offset.
    QPointF contentOffset() const;
    // The rectangle of the character at the position, in the viewport; null when it is not laid out.
    QRectF characterRect(int position) const;
    // The anchor or link whose mark lies under the point (viewport coordinates); a press there writes the
    // object's characterIndex and handles it. False when there is none.
    bool handleMarkPress(const QPointF &point);

    // The text area paints the window's page background under the text itself, tiled from the window's
    // origin as around it, and is opaque: a key then repaints the text area alone rather than every widget
    // the page stacks under it. Only for an editor shown over that background in the window of `state`.
    void paintPageBackground(const ContentViewState *state);

    // The misspelled words' marks; null while the text is not checked (printing, read-only, no dictionary).
    SpellingMarks *spellingMarks() const { return spellingMarks_; }

    // The context menu's own commands; over a misspelled word, its suggestions and the spelling commands
    // come first. `position` is in the viewport.
    QMenu *makeContextMenu(const QPoint &position);

protected:
    bool event(QEvent *event) override;
    // Tab in the text types a tab; from a part placed in it (an item's menu button, a legend) it moves on.
    bool focusNextPrevChild(bool next) override;
    // Over a web link, its address shows as a tool tip.
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Our item archives come first, then image data (a new figure), then rich and plain text.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    // A selection of exactly one item placeholder also carries the item's archive, so pasting it makes a
    // copy of the item; other placeholders travel as nothing (PastedText strips them).
    QMimeData *createMimeDataFromSelection() const override;
    // A local file dragged over the text is taken as a link; dropped, its question is asked.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // A press on an anchor's dot opens its name editor; on a link's arrow it shows the linked anchor. A
    // Ctrl+click on a web link (a plain click in read-only text) opens its address.
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static bool isKeyEvent(QEvent::Type type);
    // The window's scale, by which the shown text's sizes are multiplied.
    double shownScaleFactor() const;
    // Whether the keyboard focus is on a widget inside the text (an item view hosted in it), not the text.
    bool holdsFocusedItemView() const;
    void dropPlaceholderKeysFromTypingAttributes();
    // The text forms of the selection (plain text, HTML, OpenDocument text): the text alone, without the
    // placeholders of items, anchors and links, with its sizes at scale 1.0, as stored: the window's zoom
    // does not travel with copied or dragged text (pasting shows it at the zoom of the text it lands in).
    QMimeData *selectionTextData() const;
    bool typeSmartPunctuation(const QString &typed);
    // After a key typed white space or another character that finishes an address: the web address before
    // it becomes a link, as an undo step of its own once this key's step has closed (undo gives back the
    // plain address and keeps the typed character). Pasted text is left as it is.
    void linkTypedWebAddress(const QKeyEvent &event);
    void linkAddress(int position, const QString &address, const QString &href);
    // The openable address of the web link whose text lies under the point (viewport coordinates).
    std::optional<QUrl> webLinkAt(const QPointF &point) const;
    // Tells the controller and the view state that the text gained (`editing`) or lost the focus.
    void reportEditing(bool editing);
    void drawHighlight(QPainter &painter) const;
    // Up to five suggestions for the misspelled word at the text position, "Ignore Spelling" and "Learn
    // Spelling", at the top of the menu.
    void addSpellingCommands(QMenu *menu, int position);
    // Replaces the marked word as one undo step.
    void replaceWord(const QTextCursor &mark, const QString &replacement);
    // The extra selections: the web links' colour and the found range's highlight.
    void updateExtraSelections();
    // The layout draws the misspelled words' marks on the lines it paints, with a wavy underline.
    void drawSpellingMarks();
    // Repaints the lines that hold document positions from..to.
    void repaintText(int from, int to);

    QPointer<ParagraphTextController> controller_;
    bool paintsPageBackground_ = false;
    QPointer<const ContentViewState> pageBackground_;
    QTimer findIndicatorTimer_;
    std::optional<QTextEdit::ExtraSelection> findIndicator_;
    SpellingMarks *spellingMarks_ = nullptr;
    WebLinkMarks *webLinkMarks_ = nullptr;
    bool smartPunctuation_ = true;
};

} // namespace qw
