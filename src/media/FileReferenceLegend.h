#pragma once

#include <QSizeF>
#include <QWidget>

class QLineEdit;

namespace qw {

class FileReference;
class ParagraphItemViewState;
class TypingBurst;

// The legend beside a file reference's icon: the legend alone ("Info" while empty), as large as its
// text. It measures itself and copies the size into the view state's legendSize; Return fits the item's
// frame to it (fitItemFrame) and asks for new exclusion paths. The keystrokes of one editing are one undo
// step "Typing".
class FileReferenceLegend : public QWidget
{
    Q_OBJECT

public:
    // The frame of a file reference around a legend of `legendSize`: 32 points more than the legend wide,
    // at least 32 high.
    static QSizeF frameSize(QSizeF legendSize) { return {legendSize.width() + 32, std::max(legendSize.height(), 32.0)}; }

    FileReferenceLegend(FileReference *reference, ParagraphItemViewState *state, QWidget *parent = nullptr);

    QLineEdit *field() const { return field_; }
    QSizeF legendSize() const { return legendSize_; }

    void refresh(double scale);
    // For paper: an empty legend keeps the room of "Info" but shows none of it.
    void hidePlaceholder();
    // Fits the item's frame to the legend size at the frame's current origin and has the paragraph
    // refresh its content size.
    static void fitItemFrame(ParagraphItemViewState *state, QSizeF legendSize);

private:
    static constexpr auto placeholder = "Info";

    void measure();

    FileReference *reference_;
    ParagraphItemViewState *state_;
    QLineEdit *field_;
    TypingBurst *typing_;
    QSizeF legendSize_{100, 20};
};

} // namespace qw
