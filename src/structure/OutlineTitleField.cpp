#include "structure/OutlineTitleField.h"

#include "app/FocusedValueRegistry.h"
#include "structure/TitleBaseline.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace qw {

namespace {
// Room for the cursor and the editor's own text margins beside the text.
constexpr int outlineTitleFieldSlack = 8;
constexpr int outlineTitleTextInset = 2;
} // namespace

OutlineTitleField::OutlineTitleField(Binding<QString> title, const FocusedValues &published, QWidget *parent)
    : QWidget(parent), title_(std::move(title))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (!published.isEmpty())
        FocusedValueRegistry::shared().publish(this, published);
}

OutlineTitleField::~OutlineTitleField()
{
    // The editor is deleted after this destructor, and may report the end of editing as it loses the
    // focus then: that must not reach this half-destroyed field.
    if (editor_)
        editor_->disconnect(this);
}

void OutlineTitleField::refresh(const QFont &font)
{
    if (this->font() != font) {
        setFont(font);
        if (editor_)
            editor_->setFont(font);
        updateGeometry();
    }
    const QString title = title_.get();
    if (text_ != title && !editor_) {
        text_ = title;
        updateGeometry();
        update();
    }
}

void OutlineTitleField::setPlaceholderText(const QString &placeholder)
{
    placeholder_ = placeholder;
    updateGeometry();
    update();
}

void OutlineTitleField::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (readOnly && editor_)
        endEditing();
}

QSize OutlineTitleField::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QString shown = text_.isEmpty() ? placeholder_ : text_;
    return {qCeil(metrics.horizontalAdvance(shown)) + outlineTitleFieldSlack, qCeil(metrics.height()) + 4};
}

void OutlineTitleField::paintEvent(QPaintEvent *)
{
    if (editor_)
        return;
    QPainter painter(this);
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
        editor_ = new QLineEdit(text_, this);
        editor_->setFrame(false);
        editor_->setFont(font());
        editor_->setPlaceholderText(placeholder_);
        editor_->setTextMargins(0, 0, 0, 0);
        QPalette transparent = editor_->palette();
        transparent.setColor(QPalette::Base, Qt::transparent);
        editor_->setPalette(transparent);
        editor_->setGeometry(rect());
        connect(editor_, &QLineEdit::textEdited, this, [this](const QString &text) {
            text_ = text;
            title_.set(text);
            updateGeometry();
        });
        connect(editor_, &QLineEdit::editingFinished, this, &OutlineTitleField::endEditing);
        editor_->show();
        update();
    }
    editor_->setFocus(Qt::OtherFocusReason);
    return editor_;
}

void OutlineTitleField::endEditing()
{
    if (!editor_)
        return;
    QLineEdit *editor = editor_;
    editor_ = nullptr;
    editor->hide();
    editor->deleteLater();
    text_ = title_.get();
    updateGeometry();
    update();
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
