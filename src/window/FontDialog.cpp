#include "window/FontDialog.h"

#include "platform/text/FontDialogChange.h"

#include <QFontDatabase>
#include <QListView>

namespace qw {

FontDialog::FontDialog(QWidget *parent)
    : QFontDialog(parent)
{
    // Its own lists are what keep the style; a desktop's dialog would go its own way.
    setOption(QFontDialog::DontUseNativeDialog);
    // The dialog makes its lists of families, styles and sizes in that order.
    const QList<QListView *> lists = findChildren<QListView *>(Qt::FindDirectChildrenOnly);
    if (lists.size() != 3)
        return;
    familyList_ = lists[0];
    styleList_ = lists[1];
    // A new family refills the style list, after which the dialog selects a style of its own choosing.
    connect(styleList_->model(), &QAbstractItemModel::modelReset, this, &FontDialog::keepStyle);
    connect(styleList_->selectionModel(), &QItemSelectionModel::currentChanged, this, &FontDialog::noteStylePicked);
}

void FontDialog::showFont(const QFont &font)
{
    keptWeight_ = font.weight();
    keptItalic_ = font.italic();
    setCurrentFont(font);
}

void FontDialog::keepStyle()
{
    QAbstractItemModel *styles = styleList_->model();
    const QString family = familyList_->currentIndex().data().toString();
    const QModelIndexList kept = styles->match(styles->index(0, 0), Qt::DisplayRole,
                                               nearestFontStyle(family, keptWeight_, keptItalic_), 1, Qt::MatchExactly);
    // Selected before the dialog looks for a style, the kept one is what it finds.
    if (!kept.isEmpty())
        styleList_->setCurrentIndex(kept.first());
}

void FontDialog::noteStylePicked(const QModelIndex &current, const QModelIndex &previous)
{
    // A refilled list has no current style: the first one selected in it is the dialog's, not the user's.
    if (!previous.isValid() || !current.isValid())
        return;
    const QFont picked = QFontDatabase::font(familyList_->currentIndex().data().toString(), current.data().toString(),
                                             currentFont().pointSize());
    keptWeight_ = picked.weight();
    keptItalic_ = picked.italic();
}

} // namespace qw

#include "moc_FontDialog.cpp"
