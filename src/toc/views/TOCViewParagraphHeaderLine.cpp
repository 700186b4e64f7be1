/*
 * Shows a paragraph's title as an indented, editable field, the innermost row of the table of
 * contents. It derives from RefreshingView directly, so it observes the paragraph, sets its own
 * indent and reports its height to the outline itself.
 */
#include "toc/views/TOCViewParagraphHeaderLine.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"

#include <QHBoxLayout>

namespace qw {

// The base class reads env before env_ takes it over by move; env must not be used after that.
TOCViewParagraphHeaderLine::TOCViewParagraphHeaderLine(Paragraph *paragraph, TOCLineEnv env, QWidget *parent)
    : RefreshingView(env.context().env, parent)
    , paragraph_(paragraph)
    , env_(std::move(env))
    , indent_(new QWidget(this))
    , titleField_(new OutlineTitleField(titleBinding(paragraph), paragraph, focusedValuesOf(paragraph), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(indent_);
    row->addWidget(titleField_);
    row->addStretch(1);
    titleField_->setReadOnly(env_.context().isPrinting());
    observe(paragraph);
    refreshNow();
}

void TOCViewParagraphHeaderLine::refresh()
{
    // Rounded to whole pixels and kept from going below zero: 17.6 gives 18, -5 gives 0.
    indent_->setFixedSize(std::max(0, qRound(env_.paragraphIndent())), 1);
    const Font base = env_.context().defaults().paragraphTitleFont();
    titleField_->refresh(scaledTitleFont(base, env_.context().scaleFactor()).unbold().toQFont());
    // Measured after the font is set, since the size hint depends on it. The env must carry an
    // outline.
    env_.outline->measureRowHeight(metaObject(), sizeHint().height());
}

} // namespace qw

#include "moc_TOCViewParagraphHeaderLine.cpp"
