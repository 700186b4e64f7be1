#pragma once

#include "model/ParagraphItem.h"
#include "platform/text/DisplayableType.h"

#include <QList>
#include <QString>

namespace qw {

class ListOfParagraphItemsObject;

// What tells the five item list pages apart.
struct ItemListKind
{
    ParagraphItemKind itemKind;
    DisplayableType displayableType;
    QString title;
    // The title stays on one line however narrow the column; the list of tables lets its title wrap.
    bool titleHeldOnOneLine = true;

    static const QList<ItemListKind> &all();
    static const ItemListKind *forItemKind(ParagraphItemKind kind);
};

} // namespace qw
