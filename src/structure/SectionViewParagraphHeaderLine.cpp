/*
 * Shows a paragraph's title as an editable field with empty space after it. The field is built
 * once in the constructor, which then observes the paragraph and the content view state; a refresh
 * only works out the title font again and hands it to the field.
 */
#include "structure/SectionViewParagraphHeaderLine.h"

#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"

#include <QHBoxLayout>

namespace qw {

namespace {
FocusedValues sectionParagraphLinePublished(Paragraph *paragraph)
{
    FocusedValues values;
    values.focusedParagraph = paragraph;
    return values;
}
} // namespace

// The base class is initialised first, so context->env is read before the context is moved away;
// the body must use context_.
SectionViewParagraphHeaderLine::SectionViewParagraphHeaderLine(SharedOutlineContext context, Paragraph *paragraph, QWidget *parent)
    : RefreshingView(context->env, parent)
    , context_(std::move(context))
    , paragraph_(paragraph)
    , titleField_(new OutlineTitleField(titleBinding(paragraph), paragraph, sectionParagraphLinePublished(paragraph), this))
{
    titleField_->setReadOnly(context_->isPrinting());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(titleField_);
    row->addStretch(1);
    observe(paragraph);
    observe(context_->env.contentViewState.data(), &ContentViewState::objectDidChange);
    refreshNow();
}

void SectionViewParagraphHeaderLine::refresh()
{
    if (paragraph_->isDeleted())
        return;
    const Font font = scaledTitleFont(context_->defaults().paragraphTitleFont(), context_->scaleFactor()).unbold();
    titleField_->refresh(font.toQFont());
}

} // namespace qw

#include "moc_SectionViewParagraphHeaderLine.cpp"
