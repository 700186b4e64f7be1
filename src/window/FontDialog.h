#pragma once

#include <QFontDialog>

class QListView;
class QModelIndex;

namespace qw {

// The font dialog, which keeps the weight and slant of the font it shows, or of the style the user last
// picked, through the families. Left to itself, the dialog carries the previous family's style name into
// the next family and, where that family lacks it, selects its first listed style, an italic or condensed
// one as often as not: a family alone turned the text italic. Here every new family's style list comes up
// on its style nearest to the kept weight and slant (nearestFontStyle), so what the dialog gives back
// changes in style only where the user picked one.
class FontDialog : public QFontDialog
{
    Q_OBJECT

public:
    explicit FontDialog(QWidget *parent = nullptr);

    // Shows `font` and keeps its weight and slant until the user picks a style.
    void showFont(const QFont &font);

private:
    void keepStyle();
    void noteStylePicked(const QModelIndex &current, const QModelIndex &previous);

    QListView *familyList_ = nullptr;
    QListView *styleList_ = nullptr;
    int keptWeight_ = QFont::Normal;
    bool keptItalic_ = false;
};

} // namespace qw
