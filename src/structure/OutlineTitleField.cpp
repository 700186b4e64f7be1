#include "structure/OutlineTitleField.h"

#include "app/FocusedValueRegistry.h"
#include "model/ModelObject.h"
#include "platform/store/TypingBurst.h"
#include "structure/OutlineTitleFocus.h"
#include "structure/TitleBaseline.h"
#include "window/PastingLineEdit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace qw {

namespace {
// Room for the cursor and the editor's own text margins beside the text.
constexpr int outlineTitleFieldSlack = 8;
constexpr int outlineTitleTextInset = 2;

QColor outlineTitleTint(const QPalette &palette)
{
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlphaF(0.18f);
    return tint;
}

bool isPlainTitleUpOrDown(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && !(key.modifiers() & ~Qt::KeypadModifier);
}
} // namespace

OutlineTitleField::OutlineTitleField(Binding<QString> title, const ManagedObject *titled,
                                     const FocusedValues &published, QWidget *parent)
    : MeasuredTextWidget(parent), title_(std::move(title)), titled_(titled), typing_(new TypingBurst(this))
{
    setReadOnly(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (!published.isEmpty())
        FocusedValueRegistry::shared().publish(this, published);
    // Follows the focus from the first title on.
    OutlineTitleFocus::shared();
}

OutlineTitleField::~OutlineTitleField()
{
    // The editor is deleted after this destructor, and may report the end of editing as it loses the
    // focus then: that must not reach this half-destroyed field.
    if (editor_)
        editor_->disconnect(this);
    // The focus leaves this field only in the base destructor, when it is no longer a title field.
    OutlineTitleFocus::titleGoes(this);
}

void OutlineTitleField::refresh(const QFont &font)
{
    if (this->font() != font) {
        setFont(font);
        if (editor_)
            editor_->setFont(font);
        remeasure();
    }
    const QString title = title_.get();
    if (text_ != title && !editor_) {
        text_ = title;
        remeasure();
        update();
    }
}

void OutlineTitleField::setPlaceholderText(const QString &placeholder)
{
    placeholder_ = placeholder;
    remeasure();
    update();
}

void OutlineTitleField::setReadOnly(bool readOnly)
{
    // The title of a read-only document's object is never edited, whatever its line asks for.
    const auto *titledObject = dynamic_cast<const ModelObject *>(titled_);
    readOnly_ = readOnly || (titledObject && !titledObject->isEditable());
    setFocusPolicy(readOnly_ ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(readOnly_ ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (readOnly_ && editor_)
        endEditing();
}

QSize OutlineTitleField::measure() const
{
    const QFontMetricsF metrics(font());
    const QString shown = text_.isEmpty() ? placeholder_ : text_;
    return QSize(qCeil(metrics.horizontalAdvance(shown)) + outlineTitleFieldSlack, qCeil(metrics.height()) + 4);
}

bool OutlineTitleField::holdsKeyboard() const
{
    return OutlineTitleFocus::shared().holder() == this;
}

void OutlineTitleField::keyboardLeft(const QWidget *now)
{
    showTint();
    // Another window leaves the editing for the focus to come back to. The editor is not hidden inside
    // the focus change that moves the focus away from it.
    if (editor_ && (!now || now->window() == window())) {
        QTimer::singleShot(0, this, [this] {
            if (editor_ && !holdsKeyboard())
                endEditing();
        });
    }
}

void OutlineTitleField::showTint()
{
    if (editor_) {
        QPalette palette = editor_->palette();
        palette.setColor(QPalette::Base, holdsKeyboard() ? outlineTitleTint(this->palette()) : QColor(Qt::transparent));
        editor_->setPalette(palette);
    }
    update();
}

void OutlineTitleField::paintEvent(QPaintEvent *)
{
    if (editor_)
        return;
    QPainter painter(this);
    if (holdsKeyboard())
        painter.fillRect(rect(), outlineTitleTint(palette()));
    const bool placeholder = text_.isEmpty();
    QColor color = palette().text().color();
    if (placeholder)
        color.setAlphaF(0.4);
    painter.setPen(color);
    // On the baseline the line's dotted leader and page number follow (titleBaselineIn).
    painter.drawText(QPointF(outlineTitleTextInset, centredTextBaseline(QRectF(rect()), font())),
                     placeholder ? placeholder_ : text_);
}

QLineEdit *OutlineTitleField::beginEditing()
{
    if (readOnly_)
        return nullptr;
    if (!editor_) {
        editor_ = new PastingLineEdit(text_, this);
        editor_->setFrame(false);
        editor_->setFont(font());
        editor_->setPlaceholderText(placeholder_);
        editor_->setTextMargins(0, 0, 0, 0);
        editor_->setGeometry(rect());
        editor_->installEventFilter(this);
        // Tab and Shift+Tab go on from the editor as from the field: the editor takes the field's place in
        // the focus chain, and the field leaves it while the editor stands in for it.
        setTabOrder(this, editor_);
        setFocusPolicy(Qt::NoFocus);
        connect(editor_, &QLineEdit::textEdited, this, [this](const QString &text) {
            text_ = text;
            typing_->edit(titled_, [&] { title_.set(text); });
            remeasure();
        });
        showTint();
        editor_->show();
    }
    editor_->setFocus(Qt::OtherFocusReason);
    return editor_;
}

void OutlineTitleField::confirmEditing()
{
    // The title takes the focus before its editor goes, which would hand it on to the next widget in the
    // window (the page number): the menu commands still act on this title.
    if (editor_ && editor_->hasFocus()) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
    endEditing();
}

void OutlineTitleField::endEditing()
{
    if (!editor_)
        return;
    typing_->end();
    QLineEdit *editor = editor_;
    editor_ = nullptr;
    editor->hide();
    editor->deleteLater();
    setFocusPolicy(readOnly_ ? Qt::NoFocus : Qt::StrongFocus);
    text_ = title_.get();
    remeasure();
    update();
}

bool OutlineTitleField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isPlainTitleUpOrDown(*key)) {
            editNeighbourTitle(key->key() == Qt::Key_Down);
            return true;
        }
        // Return ends the editing here: the editor would let the key go on to this field, which takes
        // it as a wish to edit again. Editing does not end with editingFinished: an edited editor reports
        // that also when a menu or another window takes the focus, and it stays for those, so that the
        // menu commands still see its title (the focus going elsewhere in the window ends it:
        // keyboardLeft).
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            confirmEditing();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OutlineTitleField::keyPressEvent(QKeyEvent *event)
{
    // The title keeps the focus after Return: from there the keys go on as from its editor.
    if (isPlainTitleUpOrDown(*event)) {
        editNeighbourTitle(event->key() == Qt::Key_Down);
        return;
    }
    const bool editAgain = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (readOnly_ || !(editAgain || typed)) {
        MeasuredTextWidget::keyPressEvent(event);
        return;
    }
    QLineEdit *editor = beginEditing();
    if (typed)
        QCoreApplication::sendEvent(editor, event);
}

OutlineTitleField *OutlineTitleField::neighbourTitle(bool below) const
{
    const int y = mapTo(window(), rect().center()).y();
    QWidget *nearest = nullptr;
    int nearestDistance = 0;
    const auto consider = [&](QWidget *holder, const QRect &title) {
        const int distance = (holder->mapTo(window(), title.center()).y() - y) * (below ? 1 : -1);
        if (distance > 0 && (!nearest || distance < nearestDistance)) {
            nearest = holder;
            nearestDistance = distance;
        }
    };
    for (QWidget *widget : window()->findChildren<QWidget *>()) {
        if (widget == this || !widget->isVisible())
            continue;
        if (auto *title = qobject_cast<OutlineTitleField *>(widget)) {
            if (!title->isReadOnly())
                consider(title, title->rect());
        } else if (auto *line = dynamic_cast<PaintedTitleLine *>(widget)) {
            if (const QRect painted = line->paintedTitleRect(); !painted.isNull())
                consider(widget, painted);
        }
    }
    if (auto *title = qobject_cast<OutlineTitleField *>(nearest))
        return title;
    auto *line = dynamic_cast<PaintedTitleLine *>(nearest);
    return line ? line->makeTitleField() : nullptr;
}

void OutlineTitleField::editNeighbourTitle(bool below)
{
    OutlineTitleField *next = neighbourTitle(below);
    if (!next)
        return;
    next->beginEditing();
    // The page scrolls to the new line as it does for Tab.
    for (QWidget *ancestor = next->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(ancestor)) {
            scrollArea->ensureWidgetVisible(next);
            break;
        }
    }
}

void OutlineTitleField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit *editor = beginEditing();
    if (!editor) {
        event->ignore();
        return;
    }
    editor->setCursorPosition(editor->cursorPositionAt(editor->mapFrom(this, event->position().toPoint())));
}

void OutlineTitleField::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        beginEditing();
}

void OutlineTitleField::resizeEvent(QResizeEvent *)
{
    if (editor_)
        editor_->setGeometry(rect());
}

} // namespace qw

#include "moc_OutlineTitleField.cpp"
