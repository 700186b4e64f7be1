#pragma once

#include "model/ParagraphItem.h"
#include "platform/store/ObjectID.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>


namespace qw {

class Chapter;
class DataTable;
class Figure;
class ObjectContext;
struct ObjectChanges;

// The paragraph items of one document in document order (DocumentOrder), by kind: all of them, and those
// inside each chapter (an item lies in the chapter of the page that holds its paragraph's root paragraph).
// Item numbers and the generated list pages read them.
//
// A list is computed on first use and kept as object identifiers until anything that can reorder it
// changes: an item of its kind announced as added or removed in the document's feed (figuresChanged and
// the other four), or any inserted, deleted or changed section, chapter, page, paragraph, note or
// item of the context. Reading a list first hands the context's pending changes out, and every write
// that is not a baseline write is pending until then, saved or not, so it never serves an order that is
// already out of date. No object is watched one by one: watching what places ten thousand items made as
// many notifiers and connections on the first opening of a long list page.
//
// One instance per object context, made on first use and owned by the context. GUI thread only.
class ItemLists : public QObject
{
    Q_OBJECT

public:
    static ItemLists *of(ObjectContext *context);

    QList<ParagraphItem *> documentItems(ParagraphItemKind kind);
    // Empty for a chapter of another context.
    QList<ParagraphItem *> chapterItems(const Chapter *chapter, ParagraphItemKind kind);
    // The 1-based place of `item` in documentItems() of its kind, or in chapterItems() of `chapter`; 0
    // when it is not there. The places are kept until an object of the context is next inserted, deleted
    // or restored, so a long list page numbers its lines without reading the whole list for each.
    qint64 placeInDocument(const ParagraphItem *item);
    // How many items documentItems() gives, from the same kept places.
    qint64 documentItemCount(ParagraphItemKind kind);
    qint64 placeInChapter(const Chapter *chapter, const ParagraphItem *item);

    // Whether lists of that kind are held (for tests of the invalidation).
    bool holdsLists(ParagraphItemKind kind) const;

private:
    // The places of the items of one list that exist, as they were at `lifeChangeCount`: writes leave
    // them as they are (the list itself goes with any change that can reorder it), and the objects the
    // figures of a page write while it opens would otherwise have each number read the whole list again.
    struct Places
    {
        quint64 lifeChangeCount = 0;
        QHash<const ParagraphItem *, qint64> of;
    };
    struct KindLists
    {
        QList<ObjectID> document;
        QHash<qint64, QList<ObjectID>> chapters; // by the chapter's row key
        Places documentPlaces;
        QHash<qint64, Places> chapterPlaces;
    };

    explicit ItemLists(ObjectContext *context);
    KindLists *lists(ParagraphItemKind kind);
    QList<ParagraphItem *> objects(const QList<ObjectID> &ids) const;
    qint64 placeIn(const QList<ObjectID> &ids, Places &places, const ParagraphItem *item) const;
    void contextDidChange(const ObjectChanges &changes);

    ObjectContext *context_;
    QHash<ParagraphItemKind, KindLists> lists_;
};

// The chapter's items of one kind in document order; empty without a context.
QList<DataTable *> sortedTables(const Chapter *chapter);
QList<Figure *> sortedFigures(const Chapter *chapter);

} // namespace qw
