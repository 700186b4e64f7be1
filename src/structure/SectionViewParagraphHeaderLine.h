#pragma once

#include "structure/OutlineLineHelpers.h"
#include "structure/OutlineTitleField.h"
#include "window/RefreshingView.h"

namespace qw {

class Paragraph;

// A top-level paragraph under an open page of a section's outline: only its editable title (no arrow,
// no sub-paragraphs, no drag or drop).
class SectionViewParagraphHeaderLine : public RefreshingView
{
    Q_OBJECT

public:
    SectionViewParagraphHeaderLine(SharedOutlineContext context, Paragraph *paragraph, QWidget *parent = nullptr);

    OutlineTitleField *titleField() const { return titleField_; }

protected:
    void refresh() override;

private:
    SharedOutlineContext context_;
    Paragraph *paragraph_;
    OutlineTitleField *titleField_;
};

} // namespace qw
