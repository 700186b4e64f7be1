#pragma once

#include "model/Paragraph.h"
#include "structure/OutlineTitleField.h"
#include "toc/views/TOCLineEnv.h"
#include "window/RefreshingView.h"

namespace qw {

// The line of a top-level paragraph under an open page of the table of contents: its title, indented by
// one paragraph indent, as an editable field in the paragraph title font. The lowest level: no arrow,
// no selection, no drag and drop.
class TOCViewParagraphHeaderLine : public RefreshingView
{
    Q_OBJECT

public:
    TOCViewParagraphHeaderLine(Paragraph *paragraph, TOCLineEnv env, QWidget *parent = nullptr);

    Paragraph *paragraph() const { return paragraph_; }
    OutlineTitleField *titleField() const { return titleField_; }

protected:
    void refresh() override;

private:
    Paragraph *paragraph_;
    TOCLineEnv env_;
    QWidget *indent_;
    OutlineTitleField *titleField_;
};

} // namespace qw
