#pragma once

#include <QFontDialog>
#include <QListView>
#include <QTest>

namespace qw::test {

// Clicks `entry` in whichever of the font dialog's lists (families, styles, sizes) holds it, as the user
// would; false when no list holds it or the click did not select it.
inline bool clickInFontDialog(QFontDialog &dialog, const QString &entry)
{
    for (QListView *list : dialog.findChildren<QListView *>()) {
        const QModelIndexList rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
        if (rows.isEmpty())
            continue;
        list->scrollTo(rows.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
        return list->currentIndex() == rows.first();
    }
    return false;
}

} // namespace qw::test
