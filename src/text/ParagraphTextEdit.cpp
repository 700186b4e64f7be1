#include "text/ParagraphTextEdit.h"

#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FontDialogChange.h"
#include "text/CaretScrollFollower.h"
#include "text/ExclusionTextLayout.h"
#include "text/ItemPasteAndDrop.h"
#include "text/ParagraphItemUpdatePass.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextMetrics.h"
#include "text/ParagraphTextSync.h"
#include "text/SideColumn.h"
#include "text/TypingUndo.h"
#include "text/ParagraphTextDocument.h"
#include "window/ContentViewState.h"
#include "window/DocumentBackground.h"
#include "window/FontDialog.h"
#include "window/LazyLineStackFocus.h"
#include "window/ParagraphTextViewState.h"
#include "items/ItemPasteboard.h"
#include "text/DroppedFile.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemHostingController.h"
#include "text/PastedItem.h"
#include "text/AnchorNameEditor.h"
#include "text/MovedAnchors.h"
#include "text/TextAnchorsAndLinks.h"
#include "app/QuirewrightDocument.h"
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "text/PastedText.h"
#include "text/RuledLines.h"
#include "text/SmartPunctuation.h"
#include "text/SpellingMarks.h"
#include "platform/SpellChecker.h"
#include "text/TextScaling.h"
#include "text/WebLinkMarks.h"
#include "text/WebLinks.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentWriter>
#include <QToolTip>

#include <array>
#include <limits>

namespace qw {

namespace {

// The step that turns a typed web address into a link, and the one that puts a suggestion in place of a
// misspelled word.
const QString webLinkActionName = QStringLiteral("Web Link");
const QString spellingCorrectionActionName = QStringLiteral("Correct Spelling");
const QString fontActionName = QStringLiteral("Font");

const std::array<const char *, 3> placeholderKeys{PlaceholderKey::paragraphItem, PlaceholderKey::linkTarget,
                                                  PlaceholderKey::link};

QAction *insertCommand(QMenu *menu, int position, const QString &title, const std::function<void()> &run,
                       bool enabled = true)
{
    const QList<QAction *> actions = menu->actions();
    auto *action = new QAction(title, menu);
    QObject::connect(action, &QAction::triggered, menu, run);
    action->setEnabled(enabled);
    menu->insertAction(position < actions.size() ? actions.at(position) : nullptr, action);
    return action;
}

// Whether any character of [start, start + length) belongs to a link, an anchor or an item.
bool holdsLinkOrPlaceholder(QTextDocument *document, int start, int length)
{
    QTextCursor cursor(document);
    for (int position = start; position < start + length; ++position) {
        cursor.setPosition(position + 1); // The format of the character before the cursor.
        const QTextCharFormat format = cursor.charFormat();
        if (format.isAnchor())
            return true;
        const TextAttributes attributes = AttributedString::attributesOf(format);
        for (const char *key : placeholderKeys) {
            if (attributes.contains(QLatin1String(key)))
                return true;
        }
    }
    return false;
}

// Whether the character after the insertion point carries the link `href`.
bool continuesLink(const QTextCursor &caret, const QString &href)
{
    if (caret.atBlockEnd())
        return false;
    QTextCursor after(caret);
    after.movePosition(QTextCursor::NextCharacter);
    return after.charFormat().isAnchor() && after.charFormat().anchorHref() == href;
}

// The font the character after the insertion point names, when it stands in the same block and names one.
std::optional<Font> fontOfTextAfter(const QTextCursor &caret)
{
    if (caret.atBlockEnd())
        return std::nullopt;
    QTextCursor after(caret);
    after.clearSelection();
    after.movePosition(QTextCursor::NextCharacter);
    return AttributedString::attributesOf(after.charFormat()).font();
}

// The paragraph text font at the scale factor the text is shown at.
Font shownParagraphTextFont(const ParagraphTextController &text)
{
    const Font font = text.paragraphTextFont();
    return font.withSize(font.pointSize() * text.metrics().scaleFactor());
}

// The text without the placeholders of its items, anchors and links: copied text carries the text alone,
// and another program would show each placeholder as a box or an empty frame.
AttributedString withoutPlaceholders(const AttributedString &text)
{
    if (!text.string().contains(QChar::ObjectReplacementCharacter))
        return text;
    QString characters;
    std::vector<std::pair<int, TextAttributes>> runs;
    for (const auto &[range, attributes] : text.runs()) {
        QString piece = text.string().mid(range.location, range.length);
        piece.remove(QChar::ObjectReplacementCharacter);
        if (piece.isEmpty())
            continue;
        characters += piece;
        runs.emplace_back(int(piece.size()), attributes);
    }
    return AttributedString::fromRuns(characters, runs).value_or(AttributedString());
}

QAction *makeCommand(QMenu *menu, const QString &title, const std::function<void()> &run)
{
    auto *action = new QAction(title, menu);
    QObject::connect(action, &QAction::triggered, menu, run);
    return action;
}

} // namespace

ParagraphTextEdit::ParagraphTextEdit(ParagraphTextController *controller, QWidget *parent)
    : QTextEdit(parent), controller_(controller)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // Ctrl+Tab and Ctrl+Shift+Tab leave the text, where Tab types a tab.
    LazyLineStackFocus::watchFocus();
    if (controller_) {
        setDocument(controller_->document());
        // Text on screen is laid out from what is shown; the rest follows when the program is idle, and
        // the text's size is measured again once all of it is laid out. Printed text is laid out whole.
        ExclusionTextLayout *layout = controller_->document()->exclusionLayout();
        layout->setLaysOutLazily(!controller_->isPrinting());
        connect(layout, &ExclusionTextLayout::laidOutInFull, &controller_->metrics(), &ParagraphTextMetrics::updateTextViewSize);
        controller_->setView(this);
        setReadOnly(!controller_->isEditable());
        // Printed text shows only what is stored; on screen links take the link colour.
        if (!controller_->isPrinting()) {
            webLinkMarks_ = new WebLinkMarks(document(), this);
            connect(webLinkMarks_, &WebLinkMarks::linksChanged, this, &ParagraphTextEdit::updateExtraSelections);
        }
        // Printed and read-only text is shown as it is, without marks.
        if (controller_->isEditable() && SpellChecker::shared().isEnabled()) {
            spellingMarks_ = new SpellingMarks(document(), SpellChecker::shared(), this);
            connect(spellingMarks_, &SpellingMarks::marksChanged, this, &ParagraphTextEdit::repaintText);
            drawSpellingMarks();
        }
        updateExtraSelections();
    }
    findIndicatorTimer_.setSingleShot(true);
    connect(&findIndicatorTimer_, &QTimer::timeout, this, [this] {
        findIndicator_.reset();
        updateExtraSelections();
    });
    connect(this, &QTextEdit::currentCharFormatChanged, this, &ParagraphTextEdit::dropPlaceholderKeysFromTypingAttributes);
    new CaretScrollFollower(this);
}

void ParagraphTextEdit::dropPlaceholderKeysFromTypingAttributes()
{
    // Only the typing attributes: with a selection, setting the format would change the selected text.
    if (textCursor().hasSelection())
        return;
    TextAttributes attributes = AttributedString::attributesOf(currentCharFormat());
    // What is typed inside a link belongs to it; at its end, plain text begins.
    const std::optional<QString> link = attributes.link();
    bool hadKeys = link && !continuesLink(textCursor(), *link);
    if (hadKeys)
        attributes.remove(QLatin1String(TextAttributeKey::link));
    for (const char *key : placeholderKeys) {
        hadKeys = hadKeys || attributes.contains(QLatin1String(key));
        attributes.remove(QLatin1String(key));
    }
    // An item's placeholder at the start of a text carries only its key: text typed after it takes the
    // font of the text that follows, else the paragraph text font, so it is stored with a font and zooms
    // and prints like the rest.
    const bool namesNoFont = !attributes.font() && controller_;
    if (namesNoFont)
        attributes.set(QLatin1String(TextAttributeKey::font),
                       fontOfTextAfter(textCursor()).value_or(shownParagraphTextFont(*controller_)));
    if (hadKeys || namesNoFont || currentCharFormat().objectType() != QTextFormat::NoObject)
        setCurrentCharFormat(AttributedString::charFormatFor(attributes));
}

QSizeF ParagraphTextEdit::textSize(double width) const
{
    if (!controller_)
        return {};
    // The text's height takes in the item views that hang below it.
    QList<QRectF> itemFrames;
    for (const ParagraphItemHostingController *host : controller_->itemHosting().hosts())
        itemFrames.append(host->frame());
    return controller_->document()->textSize(width, itemFrames);
}

void ParagraphTextEdit::restoreSelection(int anchor, int position)
{
    if (!controller_)
        return;
    const ParagraphTextDocument *shown = controller_->document();
    QTextCursor cursor(document());
    cursor.setPosition(shown->clampedRange({anchor, 0}).location);
    cursor.setPosition(shown->clampedRange({position, 0}).location, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void ParagraphTextEdit::showFindIndicator(TextRange range)
{
    if (!controller_)
        return;
    range = controller_->document()->clampedRange(range);
    QTextEdit::ExtraSelection found;
    found.cursor = QTextCursor(document());
    found.cursor.setPosition(range.location);
    found.cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
    found.format.setBackground(QColor(255, 204, 0));
    findIndicator_ = found;
    updateExtraSelections();
    findIndicatorTimer_.start(findIndicatorMilliseconds);
}

void ParagraphTextEdit::updateExtraSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (webLinkMarks_) {
        QTextCharFormat linkFormat;
        linkFormat.setForeground(palette().color(QPalette::Link));
        linkFormat.setFontUnderline(true);
        for (const QTextCursor &link : webLinkMarks_->links())
            selections.append({link, linkFormat});
    }
    if (findIndicator_)
        selections.append(*findIndicator_);
    setExtraSelections(selections);
}

void ParagraphTextEdit::drawSpellingMarks()
{
    auto *layout = qobject_cast<ExclusionTextLayout *>(document()->documentLayout());
    if (!layout)
        return;
    QPointer<SpellingMarks> marks = spellingMarks_;
    // The marks go with this editor; the document and its layout may outlive it.
    layout->setWavyUnderlines({[marks](int from, int to) {
                                   if (!marks)
                                       return std::vector<TextRange>();
                                   marks->checkNow(from, to);
                                   return marks->marksMeeting(from, to);
                               },
                               SpellingMarks::markColor()});
}

void ParagraphTextEdit::repaintText(int from, int to)
{
    const auto *layout = qobject_cast<const ExclusionTextLayout *>(document()->documentLayout());
    if (!layout)
        return;
    // Text not laid out yet shows its marks when it is first drawn.
    to = std::min(to, layout->laidOutLength());
    if (from >= to)
        return;
    const QRectF lines = layout->boundingRectForRange(from, to);
    if (lines.isNull())
        return;
    // A wave may reach a pixel past the lines' rectangles.
    viewport()->update(lines.translated(-contentOffset()).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void ParagraphTextEdit::orderFrontFontPanel()
{
    const Font shown = fontAtSelection();
    FontDialog dialog(this);
    dialog.showFont(fontDialogFontFor(shown));
    if (dialog.exec() == QDialog::Accepted)
        applyFontChange(FontDialogChange(shown, dialog.selectedFont()));
}

double ParagraphTextEdit::shownScaleFactor() const
{
    const auto *shownText = qobject_cast<const ParagraphTextDocument *>(document());
    return shownText ? shownText->scaleFactor() : 1.0;
}

Font ParagraphTextEdit::fontAtSelection() const
{
    QTextCursor first = textCursor();
    // The selection's first character, whichever way it was made; the character before the caret without one.
    if (first.hasSelection())
        first.setPosition(first.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    const std::optional<Font> font = AttributedString::attributesOf(format).font();
    const Font shown = font ? *font : Font::fromQFont(format.font());
    return shown.withSize(shown.pointSize() / shownScaleFactor());
}

void ParagraphTextEdit::applyFontChange(const FontDialogChange &change)
{
    if (change.isEmpty())
        return;
    const QTextCharFormat format = change.charFormat(shownScaleFactor());
    // Without a selection only what is typed next changes: no step, and the typing around it stays one.
    if (!textCursor().hasSelection())
        mergeCurrentCharFormat(format);
    else
        changeAsNamedStep(fontActionName, [&] { mergeCurrentCharFormat(format); });
}

void ParagraphTextEdit::changeAsNamedStep(const QString &name, const std::function<void()> &change)
{
    if (!controller_) {
        change();
        return;
    }
    const NamedUndoStep step(controller_->undoManager(), name);
    controller_->typing().editAsPartOfUndoStep([&](QTextCursor &) { change(); });
}

QColor ParagraphTextEdit::textLineColor() const
{
    const OwningDocument *owner = controller_ ? controller_->owningDocument() : nullptr;
    if (owner && owner->documentDefaults())
        return owner->documentDefaults()->textLineColor().toQColor();
    return Color::system(SystemColor::red).toQColor();
}

std::vector<QLineF> ParagraphTextEdit::textLineSegments(const QRectF &area) const
{
    const auto *layout = qobject_cast<const ExclusionTextLayout *>(document()->documentLayout());
    if (!layout)
        return {};
    std::vector<double> ys;
    double startX = std::numeric_limits<double>::min();
    for (const ExclusionTextLayout::LineFragment &fragment : layout->lineFragments(area)) {
        const QTextBlock block = document()->findBlock(fragment.position);
        QTextCursor atLine(document());
        atLine.setPosition(std::min(fragment.position + 1, block.position() + block.length() - 1));
        const double descender = atLine.charFormat().hasProperty(QTextFormat::FontPointSize)
                                     ? -QFontMetricsF(atLine.charFormat().font()).descent()
                                     : -1.5;
        ys.push_back(fragment.rect.bottom() + descender);
        startX = std::min(startX, fragment.rect.left());
    }
    return ruledLineSegments(ys, startX, document()->pageSize().width() - startX, layout->exclusionRects());
}

void ParagraphTextEdit::drawHighlight(QPainter &painter) const
{
    const std::optional<TextRange> found = controller_ ? controller_->foundRange() : std::nullopt;
    const auto *layout = qobject_cast<const ExclusionTextLayout *>(document()->documentLayout());
    if (!found || !layout)
        return;
    const TextRange range = controller_->document()->clampedRange(*found);
    const QRectF bounds = layout->boundingRectForRange(range.location, range.end());
    if (!bounds.isNull())
        painter.fillRect(bounds, QColor(255, 204, 0));
}

void ParagraphTextEdit::paintPageBackground(const ContentViewState *state)
{
    paintsPageBackground_ = true;
    pageBackground_ = state;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->update();
}

void ParagraphTextEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter underText(viewport());
        if (paintsPageBackground_)
            DocumentBackground::paint(underText, event->rect(), pageBackground_, viewport()->mapTo(window(), QPoint()));
        drawHighlight(underText);
    }
    QTextEdit::paintEvent(event);
    const bool printing = controller_ && controller_->isPrinting();
    const ParagraphTextViewState *state = controller_ ? controller_->viewState() : nullptr;
    if (printing || (state && !state->textLines()))
        return;
    QPainter lines(viewport());
    lines.setPen(QPen(textLineColor(), 1.0));
    for (const QLineF &segment : textLineSegments(QRectF(event->rect())))
        lines.drawLine(segment);
}

bool ParagraphTextEdit::event(QEvent *event)
{
    // A key that an item view hosted in the text (a figure's picture, a table's grid) left unused travels
    // up to the text, which is not what the user is typing into: it changes nothing here, and the text
    // takes no shortcut from the window's menus (Ctrl+V does what Edit > Paste does for the item).
    if (isKeyEvent(event->type()) && holdsFocusedItemView()) {
        event->ignore();
        return false;
    }
    // Undo and Redo belong to the document's undo manager (the Edit menu), not to QTextEdit.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

bool ParagraphTextEdit::isKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool ParagraphTextEdit::holdsFocusedItemView() const
{
    // The window's focus, not the application's: a key sent while another window is active counts too.
    const QWidget *focus = window()->focusWidget();
    return focus && focus != this && isAncestorOf(focus);
}

bool ParagraphTextEdit::focusNextPrevChild(bool next)
{
    // QTextEdit refuses for the text, and so for every part inside it that leaves Tab to the widgets around.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    return QTextEdit::focusNextPrevChild(next);
}

bool ParagraphTextEdit::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && webLinkMarks_) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<QUrl> url = webLinkAt(help->pos())) {
            QToolTip::showText(help->globalPos(), url->toDisplayString(), viewport());
            return true;
        }
    }
    return QTextEdit::viewportEvent(event);
}

void ParagraphTextEdit::keyPressEvent(QKeyEvent *event)
{
    UndoManager *manager = controller_ ? controller_->undoManager() : nullptr;
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (manager && !isReadOnly())
            event->matches(QKeySequence::Undo) ? manager->undo() : manager->redo();
        event->accept();
        return;
    }
    if (!(smartPunctuation_ && !isReadOnly() && typeSmartPunctuation(event->text())))
        QTextEdit::keyPressEvent(event);
    linkTypedWebAddress(*event);
}

void ParagraphTextEdit::linkTypedWebAddress(const QKeyEvent &event)
{
    if (!controller_ || isReadOnly() || !controller_->isEditable())
        return;
    // Only a typed character, never a shortcut such as Ctrl+V.
    const QString typed = event.text();
    const bool shortcut = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (shortcut || typed.size() != 1 || !(typed.front().isPrint() || typed.front() == u'\r' || typed.front() == u'\t'))
        return;
    const QTextCursor caret = textCursor();
    if (caret.hasSelection())
        return;
    QTextBlock block = caret.block();
    int end = caret.positionInBlock() - 1;
    if (end < 0) {
        // A new paragraph began: the address ends its predecessor.
        block = block.previous();
        if (!block.isValid())
            return;
        end = block.length() - 1;
    } else if (!WebLinks::finishesAddress(block.text().at(end))) {
        return;
    }
    const QString text = block.text();
    const std::optional<WebLinks::Address> address = WebLinks::addressBefore(text, end);
    if (!address)
        return;
    const int position = block.position() + address->start;
    const QString typedAddress = text.mid(address->start, address->length);
    QMetaObject::invokeMethod(
        this, [this, position, typedAddress, href = address->href] { linkAddress(position, typedAddress, href); },
        Qt::QueuedConnection);
}

void ParagraphTextEdit::linkAddress(int position, const QString &address, const QString &href)
{
    const int length = int(address.size());
    if (!controller_ || isReadOnly() || position + length >= document()->characterCount())
        return;
    // Another edit may have come first.
    QTextCursor typed(document());
    typed.setPosition(position);
    typed.setPosition(position + length, QTextCursor::KeepAnchor);
    if (typed.selectedText() != address || holdsLinkOrPlaceholder(document(), position, length))
        return;
    // A step of its own, after the typing that finished the address: undo gives back the plain text.
    const NamedUndoStep step(controller_->undoManager(), webLinkActionName);
    controller_->typing().editAsPartOfUndoStep([&](QTextCursor &cursor) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setAnchor(true);
        link.setAnchorHref(href);
        cursor.mergeCharFormat(link);
    });
}

std::optional<QUrl> ParagraphTextEdit::webLinkAt(const QPointF &point) const
{
    const int hit = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    for (int position : {hit, hit - 1}) {
        if (position < 0 || !characterRect(position).contains(point))
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(position + 1); // The format of the character before the cursor.
        const QTextCharFormat format = cursor.charFormat();
        return format.isAnchor() ? WebLinks::openableUrl(format.anchorHref()) : std::nullopt;
    }
    return std::nullopt;
}

bool ParagraphTextEdit::typeSmartPunctuation(const QString &typed)
{
    if (typed.size() != 1)
        return false;
    QTextCursor cursor = textCursor();
    const int position = cursor.selectionStart();
    const QTextBlock block = document()->findBlock(position);
    const QChar before = position > block.position() ? document()->characterAt(position - 1) : QChar();
    const SmartPunctuation::Substitution substitution = SmartPunctuation::forTyped(typed.front(), before);
    if (substitution.text.isEmpty())
        return false;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, substitution.replacedBefore);
    cursor.insertText(substitution.text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    return true;
}

void ParagraphTextEdit::resizeEvent(QResizeEvent *event)
{
    // QTextEdit asks for the document's size before it gives the document the viewport's new width; the
    // text, which lays itself out when asked, would be laid out once more at the old width. It gets the
    // new width first (QTextEdit then sets the same width, which changes nothing).
    if (lineWrapMode() == QTextEdit::WidgetWidth && document()->pageSize().width() != viewport()->width())
        document()->setPageSize(QSizeF(viewport()->width(), -1));
    QTextEdit::resizeEvent(event);
    if (controller_)
        controller_->itemUpdatePass().viewFrameDidChange();
}

void ParagraphTextEdit::scrollContentsBy(int dx, int dy)
{
    // Qt moves the pixels of an opaque area that scrolls; the paper texture under the text would move with
    // them, out of line with the paper around it. The area is painted again instead.
    const bool opaque = viewport()->testAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QTextEdit::scrollContentsBy(dx, dy);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ParagraphTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    reportEditing(true);
}

void ParagraphTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    reportEditing(false);
}

void ParagraphTextEdit::reportEditing(bool editing)
{
    if (!controller_)
        return;
    controller_->setTextIsEditing(editing);
    if (ParagraphTextViewState *state = controller_->viewState())
        editing ? state->textDidGainFocus() : state->textDidLoseFocus();
}

QMenu *ParagraphTextEdit::makeContextMenu(const QPoint &at)
{
    QMenu *menu = createStandardContextMenu(at);
    if (!controller_)
        return menu;
    // Qt's own Undo and Redo would act on the document's empty history.
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-undo") || action->objectName() == QLatin1String("edit-redo"))
            menu->removeAction(action);
    }
    QPointer<ParagraphTextController> controller = controller_;
    ParagraphTextViewState *state = controller_->viewState();
    // Showing and hiding are view state; adding and deleting the side column change the document.
    const bool editable = controller_->isEditable();
    const auto deleteSideColumn = [controller] {
        if (controller)
            SideColumn(*controller).deleteLater();
    };
    int position = 0;
    if (controller_->isNote()) {
        insertCommand(menu, position++, QStringLiteral("Hide Side Column"), [state] {
            if (state)
                state->setRelativeNoteWidth(0.0);
        });
        insertCommand(menu, position++, QStringLiteral("Delete Side Column"), deleteSideColumn, editable);
    } else if (const Paragraph *paragraph = controller_->paragraph()) {
        ParagraphTextViewState *noteState = state ? state->noteViewState() : nullptr;
        if (paragraph->note() && noteState) {
            const bool shown = noteState->relativeNoteWidth() != 0.0;
            insertCommand(menu, position++, shown ? QStringLiteral("Hide Side Column") : QStringLiteral("Show Side Column"),
                          [noteState, shown] {
                              noteState->setRelativeNoteWidth(shown ? 0.0 : SideColumn::defaultShare);
                          });
        }
        if (paragraph->note()) {
            insertCommand(menu, position++, QStringLiteral("Delete Side Column"), deleteSideColumn, editable);
        } else {
            insertCommand(
                menu, position++, QStringLiteral("Side Column"),
                [controller] {
                    if (controller)
                        SideColumn(*controller).add();
                },
                editable);
        }
    }
    const bool linesHidden = state && !state->textLines();
    insertCommand(menu, position, linesHidden ? QStringLiteral("Show Text Lines") : QStringLiteral("Hide Text Lines"),
                  [state] {
                      if (state)
                          state->toggleTextLines();
                  });
    addSpellingCommands(menu, cursorForPosition(at).position());
    return menu;
}

void ParagraphTextEdit::addSpellingCommands(QMenu *menu, int position)
{
    const QTextCursor mark = spellingMarks_ ? spellingMarks_->markAt(position) : QTextCursor();
    if (mark.isNull() || !controller_->isEditable())
        return;
    SpellChecker &checker = SpellChecker::shared();
    const QString word = mark.selectedText();
    QList<QAction *> commands;
    for (const QString &suggestion : checker.suggestions(word)) {
        commands.append(makeCommand(menu, suggestion, [this, mark, suggestion] { replaceWord(mark, suggestion); }));
        QFont bold = commands.back()->font();
        bold.setBold(true);
        commands.back()->setFont(bold);
    }
    commands.append(makeCommand(menu, QStringLiteral("Ignore Spelling"), [word] {
        SpellChecker::shared().ignoreWord(word);
        SpellingMarks::recheckMarkedWordsEverywhere();
    }));
    commands.append(makeCommand(menu, QStringLiteral("Learn Spelling"), [word] {
        if (const Status learnt = SpellChecker::shared().learnWord(word); !learnt)
            ItemPasteAndDrop::presentError(learnt.error());
        SpellingMarks::recheckMarkedWordsEverywhere();
    }));
    QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    menu->insertActions(first, commands);
    menu->insertSeparator(first);
}

void ParagraphTextEdit::replaceWord(const QTextCursor &mark, const QString &replacement)
{
    if (!controller_ || !mark.hasSelection())
        return;
    const int start = mark.selectionStart();
    const int end = mark.selectionEnd();
    const NamedUndoStep step(controller_->undoManager(), spellingCorrectionActionName);
    controller_->typing().editAsPartOfUndoStep([&](QTextCursor &cursor) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    });
    QTextCursor after = textCursor();
    after.setPosition(start + int(replacement.size()));
    setTextCursor(after);
}

void ParagraphTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool ParagraphTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source && !isReadOnly() && (PastedItem::canPaste(*source) || PastedText::canInsert(*source));
}

void ParagraphTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    // An item goes in at the selection's start and leaves the selected text in place.
    if (controller_ && ItemPasteAndDrop::pasteItem(*controller_, *source, textCursor().selectionStart()))
        return;
    const bool bringsAnchors = controller_ && source->hasFormat(MovedAnchors::mimeType);
    // Where cut anchors stand now is read from the stored texts.
    if (OwningDocument *document = bringsAnchors ? controller_->owningDocument() : nullptr)
        document->commitEditing();
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.beginEditBlock();
    const double scaleFactor = controller_ ? controller_->metrics().scaleFactor() : 1.0;
    const Result<PastedText::Insertion> inserted = PastedText::insert(*source, cursor, scaleFactor);
    if (!inserted) {
        cursor.endEditBlock();
        ItemPasteAndDrop::presentError(inserted.error());
        return;
    }
    if (bringsAnchors) {
        const int end = cursor.position();
        const int lengthBefore = document()->characterCount();
        MovedAnchors::restore(*controller_, *source, start, end, cursor);
        cursor.setPosition(end + document()->characterCount() - lengthBefore);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    if (inserted->picturesLeftOut)
        ItemPasteAndDrop::presentAlert(PastedText::picturesLeftOutAlert());
}

} // namespace qw

namespace qw {

QMimeData *ParagraphTextEdit::selectionTextData() const
{
    const auto *text = qobject_cast<const ParagraphTextDocument *>(document());
    const QTextCursor cursor = textCursor();
    if (!text || !cursor.hasSelection())
        return QTextEdit::createMimeDataFromSelection();
    const TextRange selected{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    AttributedString copied = withoutPlaceholders(text->displayedText().substring(selected));
    if (text->scaleFactor() != 1.0)
        copied = scaleAttributedString(copied, 1.0 / text->scaleFactor());
    auto *data = new QMimeData;
    // An item or anchor selected alone leaves no text: the clipboard then carries the item's own form only.
    if (copied.isEmpty())
        return data;
    QTextDocument stored;
    copied.writeTo(stored);
    data->setText(stored.toPlainText());
    data->setHtml(stored.toHtml());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (writer.write(&stored))
        data->setData(QStringLiteral("application/vnd.oasis.opendocument.text"), buffer.data());
    return data;
}

QMimeData *ParagraphTextEdit::createMimeDataFromSelection() const
{
    // Qt's data lists its own formats only; a plain copy takes ours as well.
    const std::unique_ptr<QMimeData> textData(selectionTextData());
    auto *data = new QMimeData;
    for (const QString &format : textData->formats())
        data->setData(format, textData->data(format));
    const QTextCursor cursor = textCursor();
    if (controller_ && cursor.hasSelection())
        MovedAnchors::write(*controller_, TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()}, *data);
    if (!controller_ || cursor.selectionEnd() - cursor.selectionStart() != 1)
        return data;
    const std::vector<PlaceholderPosition> items =
        controller_->itemHosting().paragraphItemAnchors(TextRange{cursor.selectionStart(), 1});
    if (items.size() == 1)
        if (const ParagraphItem *item = controller_->itemHosting().paragraphItem(items.front().id))
            (void)ItemPasteboard::write(*item, *data);
    return data;
}

void ParagraphTextEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (!isReadOnly() && DroppedFile::localFilePath(*event->mimeData())) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void ParagraphTextEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!isReadOnly() && DroppedFile::localFilePath(*event->mimeData())) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

QPointF ParagraphTextEdit::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRectF ParagraphTextEdit::characterRect(int position) const
{
    if (const auto *layout = qobject_cast<const ExclusionTextLayout *>(document()->documentLayout()))
        layout->ensureLaidOutAt(position);
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return {};
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const double left = line.cursorToX(inBlock);
    const double right = line.cursorToX(inBlock + 1);
    const QPointF origin = layout->position();
    return QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left), line.height());
}

bool ParagraphTextEdit::handleMarkPress(const QPointF &point)
{
    if (!controller_)
        return false;
    const int hit = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (hit < 0)
        return false;
    TextAnchorsAndLinks &marks = controller_->anchorsAndLinks();
    for (int position : {hit, hit - 1}) {
        if (position < 0 || !characterRect(position).contains(point))
            continue;
        const TextRange character{position, 1};
        // Pointer bookkeeping: the object follows its mark, without an undo step of its own.
        const UndoRegistrationDisabler bookkeeping(controller_->undoManager());
        if (const std::vector<PlaceholderPosition> anchors = marks.linkTargetAnchors(character); !anchors.empty()) {
            LinkTarget *anchor = marks.linkTarget(anchors.front().id);
            if (!anchor)
                return false;
            if (anchor->characterIndex() != position)
                anchor->setCharacterIndex(position);
            const QRectF mark = characterRect(position);
            AnchorNameEditor *editor = AnchorNameEditor::open(anchor, viewport()->mapToGlobal(mark.topLeft().toPoint()));
            if (auto *document = dynamic_cast<QuirewrightDocument *>(controller_->owningDocument()))
                document->setUserInteractionWindow(editor);
            return true;
        }
        if (const std::vector<PlaceholderPosition> links = marks.linkAnchors(character); !links.empty()) {
            Link *link = marks.link(links.front().id);
            if (!link)
                return false;
            if (link->characterIndex() != position)
                link->setCharacterIndex(position);
            if (LinkTarget *target = link->linkTarget(); target && controller_->owningDocument())
                target->show(controller_->owningDocument());
            return true;
        }
    }
    return false;
}

void ParagraphTextEdit::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // QTextEdit hands its own font to the document on a font change; text that names no font is shown in
    // the paragraph text font at the zoom instead, whatever font the window or application gives the view.
    if (controller_ && (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange))
        controller_->document()->setParagraphTextFont(controller_->paragraphTextFont());
}

void ParagraphTextEdit::mousePressEvent(QMouseEvent *event)
{
    // In editable text a plain click places the insertion point, also in a link.
    const bool opensLinks = isReadOnly() || event->modifiers().testFlag(Qt::ControlModifier);
    if (event->button() == Qt::LeftButton && opensLinks && controller_ && !controller_->isPrinting()) {
        if (const std::optional<QUrl> url = webLinkAt(event->position())) {
            WebLinks::open(*url);
            event->accept();
            return;
        }
    }
    const bool markButton = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (markButton && handleMarkPress(event->position())) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void ParagraphTextEdit::dropEvent(QDropEvent *event)
{
    const std::optional<QString> path = DroppedFile::localFilePath(*event->mimeData());
    if (!path || isReadOnly() || !controller_) {
        QTextEdit::dropEvent(event);
        return;
    }
    const int index = cursorForPosition(event->position().toPoint()).position();
    ItemPasteAndDrop::takeDroppedFile(*controller_, *path, index);
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

} // namespace qw

#include "moc_ParagraphTextEdit.cpp"
