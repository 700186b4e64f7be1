#include "structure/OutlineTitleField.h"

#include "app/FocusedValueRegistry.h"

#include <QFontMetricsF>

namespace qw {

namespace {
// Room for the cursor and the field's own text margins beside the text.
constexpr int outlineTitleFieldSlack = 8;
} // namespace

OutlineTitleField::OutlineTitleField(Binding<QString> title, const FocusedValues &published, QWidget *parent)
    : QLineEdit(parent), title_(std::move(title))
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { title_.set(text); });
    connect(this, &QLineEdit::textChanged, this, &OutlineTitleField::fitWidthToText);
    if (!published.isEmpty())
        FocusedValueRegistry::shared().publish(this, published);
    fitWidthToText();
}

void OutlineTitleField::refresh(const QFont &font)
{
    if (this->font() != font) {
        setFont(font);
        fitWidthToText();
    }
    const QString title = title_.get();
    if (text() != title)
        setText(title);
}

void OutlineTitleField::fitWidthToText()
{
    const QFontMetricsF metrics(font());
    const QString shown = text().isEmpty() ? placeholderText() : text();
    setFixedWidth(qCeil(metrics.horizontalAdvance(shown)) + outlineTitleFieldSlack);
}

} // namespace qw
