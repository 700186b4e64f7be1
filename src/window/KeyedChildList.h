#pragma once

#include "platform/text/DisplayableID.h"

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

namespace qw {

// The children of a view that lists model objects (the chapters of a section, the pages of a chapter),
// kept by DisplayableID (or another key, such as an anchor's UUID): reconcile() keeps the widget of every
// object still listed (with whatever state it holds), makes widgets for new objects, deletes those of
// objects gone, and puts them in the given order into the layout from `firstIndex` on.
template<typename Widget, typename Key = DisplayableID>
class KeyedChildList
{
public:
    explicit KeyedChildList(QBoxLayout *layout, int firstIndex = 0) : layout_(layout), firstIndex_(firstIndex) {}

    void reconcile(const QList<Key> &keys, const std::function<Widget *(const Key &)> &make)
    {
        QHash<Key, QPointer<Widget>> kept;
        int position = firstIndex_;
        for (const Key &key : keys) {
            if (kept.contains(key))
                continue; // listed twice: shown once
            QPointer<Widget> widget = widgets_.take(key);
            if (!widget)
                widget = make(key);
            if (!widget)
                continue;
            layout_->removeWidget(widget);
            layout_->insertWidget(position++, widget);
            kept.insert(key, widget);
        }
        for (const QPointer<Widget> &gone : std::as_const(widgets_)) {
            if (gone)
                delete gone.data();
        }
        widgets_ = std::move(kept);
    }

    // reconcile() for model objects keyed by their identifiers, showing the keys `shown` picks (all when
    // unset): `make` makes the widget of an object that has none.
    template<typename T, typename Make>
    void reconcileObjects(const QList<T *> &objects, Make make,
                          const std::function<QList<Key>(const QList<Key> &)> &shown = {})
    {
        QHash<Key, T *> byKey;
        QList<Key> keys;
        for (T *object : objects) {
            keys << object->id();
            byKey.insert(object->id(), object);
        }
        reconcile(shown ? shown(keys) : keys, [&byKey, &make](const Key &key) -> Widget * { return make(byKey.value(key)); });
    }

    Widget *widget(const Key &key) const { return widgets_.value(key); }
    qsizetype size() const { return widgets_.size(); }

private:
    QBoxLayout *layout_;
    int firstIndex_;
    QHash<Key, QPointer<Widget>> widgets_;
};

} // namespace qw
