#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace qw {

class DocumentDefaults;
class Font;
class ParagraphItem;
class TypingBurst;

// The legend line under a figure, movie or PDF item: "Figure 3:" in the bold legend font, then the
// legend, edited in place. Every keystroke is stored in the item, the keystrokes of one editing as one undo
// step "Typing"; Return runs `submit`. The fonts are the document's legend font (the application's without
// a document) at the window's scale.
class ItemLegend : public QWidget
{
    Q_OBJECT

public:
    // `label` is "Figure ", "Movie " or "PDF "; `placeholder` "Figure Legend" and so on.
    ItemLegend(ParagraphItem *item, const QString &label, const QString &placeholder, QWidget *parent = nullptr);

    std::function<void()> submit;

    // Shows the item's number and legend again, in the fonts of `scale`.
    void refresh(double scale);
    // For paper: an empty legend keeps the room of its placeholder but shows none of it, as the grey words
    // only invite typing and are no content.
    void hidePlaceholder();

    QLabel *numberLabel() const { return label_; }
    QLineEdit *field() const { return field_; }

    // The legend font at `scale`, from the item's document settings.
    static Font scaledLegendFont(const ParagraphItem *item, double scale);

private:
    ParagraphItem *item_;
    QString labelText_;
    QString placeholder_;
    QLabel *label_;
    QLineEdit *field_;
    TypingBurst *typing_;
};

} // namespace qw
