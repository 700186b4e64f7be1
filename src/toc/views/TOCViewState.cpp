/*
 * Keeps the open flags of sections, chapters and pages for the table of contents and turns them
 * into the window's stored record and back. One of the two set-up calls comes first and restores
 * the record through loadFrom; storeViewState later writes the flags under the same identifier.
 * The inherited firstMap_ holds the chapters and secondMap_ the pages, and both directions must
 * keep to that order.
 */
#include "toc/views/TOCViewState.h"

#include "window/ContentViewState.h"
#include "window/ViewStateJson.h"
#include "window/WindowContentViewState.h"

#include <QJsonObject>

namespace qw {

namespace {

// These keys are the stored format: after a change to one of them, decodeRecord refuses the
// records written before.
const QString sectionStoreKey = QStringLiteral("sectionViewStateStore");
const QString sectionFlagsKey = QStringLiteral("sectionDisplayStatus");
const QString chapterFlagsKey = QStringLiteral("chapterDisplayStatus");
const QString pageFlagsKey = QStringLiteral("pagesDisplayStatus");

} // namespace

TOCViewState::TOCViewState(QObject *parent)
    : SectionViewState(parent)
{
}

Binding<bool> TOCViewState::sectionDisplayBinding(Section *section)
{
    return flagBinding(this, section, &TOCViewState::sectionDisplayStatus, &TOCViewState::setSectionDisplayStatus);
}

void TOCViewState::setUp(QuirewrightDocument *document, TableOfContentObject *tocObject)
{
    if (isInitialized())
        return;
    // The document and the object must both be set before loading, which reads them. Without a
    // document nothing is restored, yet the state still counts as initialized and later calls do
    // nothing.
    if (!this->document() && document) {
        setDocument(document);
        tocObject_ = tocObject;
        loadViewState();
    }
    setInitialized(true);
}

void TOCViewState::setUpForPrint(TableOfContentObject *tocObject, const QHash<QUuid, QByteArray> &windowViewsStates)
{
    if (isInitialized())
        return;
    // This call sets no document, so the record comes straight from the hash passed in.
    tocObject_ = tocObject;
    loadFrom(windowViewsStates);
    setInitialized(true);
}

void TOCViewState::loadViewState()
{
    if (ContentViewState *contentViewState = contentViewStateOf(document()))
        loadFrom(contentViewState->windowViewsStates());
}

void TOCViewState::loadFrom(const QHash<QUuid, QByteArray> &windowViewsStates)
{
    if (!tocObject_)
        return;
    const auto stored = windowViewsStates.constFind(tocObject_->id().id());
    if (stored == windowViewsStates.cend())
        return;
    std::optional<Record> record = decodeRecord(stored.value());
    if (!record)
        return;
    // Replaced only once the whole record has been decoded, so flags are not half restored. The
    // maps are assigned directly, not through the setters, which would announce a change for each
    // flag.
    firstMap_ = std::move(record->chapters);
    secondMap_ = std::move(record->pages);
    sectionFlags_ = std::move(record->sections);
}

void TOCViewState::storeViewState()
{
    ContentViewState *contentViewState = contentViewStateOf(document());
    if (!tocObject_ || !contentViewState)
        return;
    // QHash::insert replaces the record stored earlier under this identifier.
    contentViewState->windowViewsStates().insert(tocObject_->id().id(), encodeRecord({firstMap_, secondMap_, sectionFlags_}));
}

QByteArray TOCViewState::encodeRecord(const Record &record)
{
    QJsonObject sectionStore;
    sectionStore.insert(chapterFlagsKey, viewstatejson::encodeFlagMap(record.chapters));
    sectionStore.insert(pageFlagsKey, viewstatejson::encodeFlagMap(record.pages));
    QJsonObject whole;
    whole.insert(sectionStoreKey, sectionStore);
    whole.insert(sectionFlagsKey, viewstatejson::encodeFlagMap(record.sections));
    return viewstatejson::encodeRecord(whole);
}

std::optional<TOCViewState::Record> TOCViewState::decodeRecord(const QByteArray &bytes)
{
    const std::optional<QJsonObject> whole = viewstatejson::decodeRecord(bytes);
    // contains() proves only that the key is there; decodeFlagMap below judges the form of its
    // value. A record with good chapter and page flags but no section flags is refused as a whole.
    if (!whole || !whole->value(sectionStoreKey).isObject() || !whole->contains(sectionFlagsKey))
        return std::nullopt;
    const QJsonObject sectionStore = whole->value(sectionStoreKey).toObject();
    if (!sectionStore.contains(chapterFlagsKey) || !sectionStore.contains(pageFlagsKey))
        return std::nullopt;
    auto chapters = viewstatejson::decodeFlagMap(sectionStore.value(chapterFlagsKey));
    auto pages = viewstatejson::decodeFlagMap(sectionStore.value(pageFlagsKey));
    auto sections = viewstatejson::decodeFlagMap(whole->value(sectionFlagsKey));
    if (!chapters || !pages || !sections)
        return std::nullopt;
    return Record{std::move(*chapters), std::move(*pages), std::move(*sections)};
}

} // namespace qw

#include "moc_TOCViewState.cpp"
