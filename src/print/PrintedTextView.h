#pragma once

#include "print/PrintedView.h"

#include <QTextDocument>

#include <vector>

namespace qw {

class AttributedString;

// A printed view that shows rich text: the placeholder form of every displayed object until its own
// printed form exists. A grey note says what is printed in its place, then comes the text at the
// print's scale factor, always in dark text on the page's light ground.
class PrintedTextView : public PrintedView
{
    Q_OBJECT

public:
    // `pageWidth` is the width it will be laid out at, when known (0 otherwise).
    PrintedTextView(const QString &placeholderNote, const AttributedString &text, double scaleFactor, double pageWidth,
                    QWidget *parent = nullptr);
    ~PrintedTextView() override;

    int layoutForWidth(int width) override;
    QRectF lineRectAt(double y) const override;


protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void collectLines();

    QTextDocument document_;
    double scaleFactor_;
    // Every line, in this view's coordinates, by ascending top.
    std::vector<QRectF> lines_;
};

} // namespace qw
