#pragma once

#include "app/QuirewrightDocument.h"
#include "window/Binding.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

namespace qw {

class ManagedObject;
class ModelObject;

// What the section and chapter view states share: two maps of open flags keyed by object UUID (a missing
// key reads closed), the window's record of them (windowViewsStates of the ContentViewState under the
// UUID of the section or chapter), and the subscription that writes that record whenever the document's
// view states are stored.
//
// A flag of a deleted object reads closed and is never written. Setting a flag to the value it reads
// changes nothing and announces nothing; otherwise the write is followed by objectDidChange.
class OutlineViewState : public QObject
{
    Q_OBJECT

public:
    ~OutlineViewState() override;

    bool isInitialized() const { return initialized_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }
    // Stored weakly; from then on the state writes its record whenever the document's view states are
    // stored ("storeViewState").
    QuirewrightDocument *document() const { return document_; }
    void setDocument(QuirewrightDocument *document);

    // Replaces both maps from the window's record; a record that is not the exact form leaves both as
    // they are. Announces nothing.
    virtual void loadViewState();
    // Writes the window's record of both maps, replacing the one before; with every level closed, a state
    // that found no record when it was loaded leaves none.
    virtual void storeViewState();

    // Adds `object` to `selection` (one of the state's selections) or takes it out; then announces it.
    template<typename T>
    void toggleSelected(QSet<T *> &selection, T *object)
    {
        if (!selection.remove(object))
            selection.insert(object);
        emit objectDidChange();
    }
    // Empties `selection`, one of the state's selections; then announces it.
    template<typename T>
    void clearSelection(QSet<T *> &selection)
    {
        selection.clear();
        emit objectDidChange();
    }

signals:
    void objectDidChange();

protected:
    OutlineViewState(QString firstKey, QString secondKey, QObject *parent);

    // The object whose view owns the state; its UUID keys the record. Null while unset or deleted.
    virtual const ModelObject *owner() const = 0;

    static bool readFlag(const QHash<QUuid, bool> &flags, const ModelObject *object);
    void writeFlag(QHash<QUuid, bool> &flags, const ModelObject *object, bool open);
    template<typename State, typename Object>
    static Binding<bool> flagBinding(State *state, Object *object, bool (State::*read)(const Object *) const,
                                     void (State::*write)(bool, Object *))
    {
        QPointer<State> weak(state);
        return Binding<bool>([weak, object, read] { return weak ? (weak->*read)(object) : false; },
                             [weak, object, write](bool open) {
                                 if (weak)
                                     (weak->*write)(open, object);
                             });
    }

    QHash<QUuid, bool> firstMap_;
    QHash<QUuid, bool> secondMap_;

private:
    const QString firstKey_;
    const QString secondKey_;
    bool initialized_ = false;
    // The window held a record of the state when it was loaded.
    bool foundRecord_ = false;
    QPointer<QuirewrightDocument> document_;
    QMetaObject::Connection storeHandler_;
};

} // namespace qw
