#pragma once

#include "window/DividerStrip.h"

namespace qw {

// The 10-point strip between a paragraph's text and its side note: a thin divider on the document's
// background that shows the resize cursor and reports horizontal drags (from 2 points of movement on),
// each with the translation since the press, and their end.
class ParagraphNoteSeparator : public DividerStrip
{
    Q_OBJECT

public:
    static constexpr int minimumDragDistance = 2;

    explicit ParagraphNoteSeparator(ViewEnv env, QWidget *parent = nullptr);

signals:
    void dragChanged(double translation);
    void dragEnded();

protected:
    QColor dividerColor() const override;
};

} // namespace qw
