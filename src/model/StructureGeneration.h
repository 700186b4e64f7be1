#pragma once

#include <QObject>

namespace qw {

class ObjectContext;
struct ObjectChanges;

// Counts the changes of a store's outline: every processed change that inserts, updates or deletes a
// section, chapter or page (moves, renumbering, hiding, and their undo and redo) makes a new generation.
// Page numbers cached by the outline's objects are valid for one generation only, so a moved page shows
// its new number at once instead of when the cache would have aged out.
class StructureGeneration : public QObject
{
    Q_OBJECT

public:
    // The current generation of the context's outline; 0 without a context.
    static quint64 of(ObjectContext *context);
    // The context's counter, made on first use; null without a context.
    static StructureGeneration *counterOf(ObjectContext *context);

signals:
    // After each new generation: page numbers and the outline's order may have changed.
    void outlineChanged();

private:
    explicit StructureGeneration(ObjectContext *context);
    void contextDidChange(const ObjectChanges &changes);

    quint64 generation_ = 1;
};

} // namespace qw
