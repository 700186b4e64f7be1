/*
 * Moves two maps of open flags between memory and the window's record, which is kept under the
 * owner's UUID. loadViewState() decodes the record into the maps, and storeViewState(), which
 * setDocument() connects to the document's signal, encodes them back. Both do nothing without an
 * owner or a content view state.
 */
#include "window/OutlineViewState.h"

#include "model/DocumentChanges.h"
#include "model/ModelObject.h"
#include "window/ContentViewState.h"
#include "window/ViewStateJson.h"
#include "window/WindowContentViewState.h"

namespace qw {

OutlineViewState::OutlineViewState(QString firstKey, QString secondKey, QObject *parent)
    : QObject(parent)
    , firstKey_(std::move(firstKey))
    , secondKey_(std::move(secondKey))
{
}

OutlineViewState::~OutlineViewState() = default;

void OutlineViewState::setDocument(QuirewrightDocument *document)
{
    document_ = document;
    // Ends the subscription to the previous document, so its signal no longer writes this state.
    disconnect(storeHandler_);
    if (DocumentChanges *changes = document ? DocumentChanges::of(document->objectContext()) : nullptr)
        storeHandler_ = connect(changes, &DocumentChanges::storeViewState, this, &OutlineViewState::storeViewState);
}

bool OutlineViewState::readFlag(const QHash<QUuid, bool> &flags, const ModelObject *object)
{
    return object && !object->isDeleted() && flags.value(object->identifier(), false);
}

void OutlineViewState::writeFlag(QHash<QUuid, bool> &flags, const ModelObject *object, bool open)
{
    // Compares with what the flag reads, not with the stored entry: closing an object that has no
    // key inserts nothing.
    if (!object || object->isDeleted() || readFlag(flags, object) == open)
        return;
    flags.insert(object->identifier(), open);
    emit objectDidChange();
}

void OutlineViewState::loadViewState()
{
    const ModelObject *object = owner();
    ContentViewState *contentViewState = contentViewStateOf(document_);
    if (!object || !contentViewState)
        return;
    const auto record = contentViewState->windowViewsStates().constFind(object->identifier());
    // Set before decoding, so a record that cannot be decoded still counts as found and the next
    // store replaces it.
    foundRecord_ = record != contentViewState->windowViewsStates().cend();
    if (!foundRecord_)
        return;
    std::optional<viewstatejson::TwoFlagMaps> maps = viewstatejson::decodeTwoFlagMaps(firstKey_, secondKey_, record.value());
    if (!maps)
        return;
    firstMap_ = std::move(maps->first);
    secondMap_ = std::move(maps->second);
}

void OutlineViewState::storeViewState()
{
    const ModelObject *object = owner();
    ContentViewState *contentViewState = contentViewStateOf(document_);
    if (!object || !contentViewState)
        return;
    QHash<QUuid, QByteArray> &records = contentViewState->windowViewsStates();
    // Every level closed is what a view without a record shows: a view that found none leaves none.
    const auto holdsOpenFlag = [](const QHash<QUuid, bool> &flags) { return flags.values().contains(true); };
    // Storing leaves foundRecord_ as it was: a state loaded without a record that opens a level,
    // stores, closes it and stores again removes the record it wrote.
    if (!foundRecord_ && !holdsOpenFlag(firstMap_) && !holdsOpenFlag(secondMap_)) {
        records.remove(object->identifier());
        return;
    }
    records.insert(object->identifier(), viewstatejson::encodeTwoFlagMaps(firstKey_, secondKey_, {firstMap_, secondMap_}));
}

} // namespace qw

#include "moc_OutlineViewState.cpp"
