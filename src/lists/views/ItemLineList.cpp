#include "lists/views/ItemLineList.h"

#include "lists/ListOfParagraphItemsObject.h"

#include <QVBoxLayout>

namespace qw {

namespace {

DisplayableID lineKeyOf(const ParagraphItem *item)
{
    return DisplayableID(item->id(), DisplayableType::none);
}

} // namespace

ItemLineList::ItemLineList(ListOfParagraphItemsObject &list, ListLineEnv env, int spacing, QWidget *parent)
    : QWidget(parent), list_(list), env_(std::move(env)), column_(new QVBoxLayout(this)), lines_(column_)
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    column_->addStretch(1);
    reload();
}

void ItemLineList::reload()
{
    const QList<ParagraphItem *> items = list_.items();
    QHash<DisplayableID, ParagraphItem *> byKey;
    order_.clear();
    for (ParagraphItem *item : items) {
        order_.append(lineKeyOf(item));
        byKey.insert(order_.constLast(), item);
    }
    lines_.reconcile(order_, [&](const DisplayableID &key) { return new ItemLine(byKey.value(key), env_, this); });
    for (ItemLine *line : lines())
        line->reload();
    updateGeometry();
}

QList<ItemLine *> ItemLineList::lines() const
{
    QList<ItemLine *> lines;
    for (const DisplayableID &key : order_) {
        if (ItemLine *line = lines_.widget(key))
            lines.append(line);
    }
    return lines;
}

} // namespace qw

#include "moc_ItemLineList.cpp"
