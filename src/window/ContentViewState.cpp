#include "window/ContentViewState.h"

#include "model/Chapter.h"
#include "model/DocumentChanges.h"
#include "model/DocumentProperties.h"
#include "model/Note.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "platform/text/Displayable.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/store/PersistentStore.h"
#include "window/ParagraphViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/ViewStateJson.h"

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

const QString sidePaneDisplayStatusKey = QStringLiteral("sidePaneDisplayStatus");
const QString relativeDocumentWidthKey = QStringLiteral("relativeDocumentWidth");
const QString isDisplayedKey = QStringLiteral("isDisplayed");
// The store's metadata entry that keeps the window's view-state records from one opening to the next.
const QString windowViewsStatesKey = QStringLiteral("windowViewsStates");

DocumentProperties *settingsRow(const QuirewrightDocument *document)
{
    DocumentDefaults *defaults = document ? document->documentDefaults() : nullptr;
    DocumentProperties *properties = defaults ? defaults->documentProperties() : nullptr;
    return properties && !properties->isDeleted() ? properties : nullptr;
}

} // namespace

ContentViewState::ContentViewState(QObject *parent) : WindowGeometry(parent) {}

ContentViewState::~ContentViewState() = default;

void ContentViewState::setDocument(QuirewrightDocument *document)
{
    document_ = document;
}

void ContentViewState::setScaleFactor(double factor)
{
    if (std::isnan(factor))
        return;
    storeScaleFactor(std::clamp(factor, DocumentProperties::minimumFontScaleFactor, DocumentProperties::maximumFontScaleFactor));
    emit objectDidChange();
}

void ContentViewState::setWindowSize(QSizeF size)
{
    windowSize_ = size;
    emit objectDidChange();
}

void ContentViewState::setContentSize(QSizeF size)
{
    storeContentSize(size);
    emit objectDidChange();
}

void ContentViewState::setMaxSidePaneSize(QSizeF size)
{
    maxSidePaneSize_ = size;
    emit objectDidChange();
}

void ContentViewState::setRelativeDocumentViewWidth(double share)
{
    if (std::isnan(share))
        return;
    relativeDocumentViewWidth_ = std::clamp(share, 0.0, 1.0);
    emit objectDidChange();
}

void ContentViewState::openSidePane()
{
    // Before the window is measured there is no width to take a share of.
    const double windowWidth = windowSize_.width();
    if (!(windowWidth > 0))
        return;
    setRelativeDocumentViewWidth(std::max(0.0, windowWidth - maxSidePaneSize_.width() - openSidePaneMargin) / windowWidth);
}

ParagraphViewState *ContentViewState::focusedParagraphViewState() const
{
    return focusedParagraphViewState_;
}

void ContentViewState::setFocusedParagraphViewState(ParagraphViewState *state)
{
    focusedParagraphViewState_ = state;
}

std::optional<ParagraphFocusPart> ContentViewState::takeFocusRequest(const QUuid &paragraph, bool textShown)
{
    if (paragraph.isNull() || paragraph != focusRequest_.paragraph)
        return std::nullopt;
    if (focusRequest_.part == ParagraphFocusPart::text && !textShown)
        return std::nullopt;
    focusRequest_.paragraph = QUuid();
    return focusRequest_.part;
}

std::optional<TextRange> ContentViewState::foundRangeIn(const ParagraphProtocol *holder) const
{
    if (!holder || holder != foundRangeHolder_ || !foundRangeHolderNotifier_)
        return std::nullopt;
    return foundRange_;
}

void ContentViewState::setFoundRange(ParagraphProtocol &holder, TextRange range)
{
    auto *managed = dynamic_cast<ManagedObject *>(&holder);
    if (!managed) {
        clearFoundRange();
        return;
    }
    foundRangeHolder_ = &holder;
    foundRangeHolderNotifier_ = managed->changeNotifier();
    foundRange_ = range;
    emit foundRangeChanged();
}

void ContentViewState::clearFoundRange()
{
    if (!foundRangeHolder_)
        return;
    foundRangeHolder_ = nullptr;
    foundRangeHolderNotifier_.clear();
    emit foundRangeChanged();
}

std::optional<QString> ContentViewState::backgroundImageName() const
{
    DocumentDefaults *defaults = document_ ? document_->documentDefaults() : nullptr;
    if (!defaults || !settingsRow(document_))
        return std::nullopt;
    return defaults->backgroundImageName();
}

double ContentViewState::storedRelativeDocumentWidth(const QuirewrightDocument *document)
{
    const DocumentProperties *properties = settingsRow(document);
    if (!properties)
        return defaultRelativeDocumentWidth;
    bool isNumber = false;
    const double share = properties->value(relativeDocumentWidthKey).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(share) || share < 0 || share > 1)
        return defaultRelativeDocumentWidth;
    return share;
}

void ContentViewState::storeRelativeDocumentWidth()
{
    DocumentProperties *properties = settingsRow(document_);
    if (!properties || document_->isReadOnly())
        return;
    if (properties->value(relativeDocumentWidthKey).toDouble() == relativeDocumentViewWidth_)
        return;
    const ObjectContext::BaselineScope asViewState(document_->objectContext());
    properties->setValue(relativeDocumentWidthKey, relativeDocumentViewWidth_);
}

void ContentViewState::loadViewState()
{
    if (!document_)
        return;
    DocumentDefaults *defaults = document_->documentDefaults();
    setScaleFactor(defaults ? defaults->fontScaleFactor() : DocumentProperties::defaultFontScaleFactor);
    loadParagraphDisplayStates();
    loadWindowViewsStates();
    if (const DocumentProperties *properties = settingsRow(document_)) {
        const QVariant stored = properties->value(sidePaneDisplayStatusKey);
        if (stored.typeId() == QMetaType::QByteArray) {
            if (std::optional<QHash<QUuid, bool>> flags = viewstatejson::decodeFlagMapDocument(stored.toByteArray()))
                sitePaneViewsState_ = std::move(*flags);
        }
    }
    QObject::disconnect(saveConnection_);
    saveConnection_ = connect(document_, &QuirewrightDocument::aboutToSave, this, &ContentViewState::storeViewState);
    QObject::disconnect(backgroundConnection_);
    backgroundConnection_ = connect(document_, &OwningDocument::contentRedrawRequested, this,
                                    &ContentViewState::objectDidChange);
}

void ContentViewState::loadParagraphDisplayStates()
{
    ObjectContext *context = document_->objectContext();
    if (!context)
        return;
    const Result<QList<Paragraph *>> paragraphs = context->fetch<Paragraph>(Paragraph::fetchRequest());
    if (!paragraphs)
        return;
    ParagraphDisplayStates states;
    states.reserve(paragraphs->size());
    for (const Paragraph *paragraph : *paragraphs)
        states.insert(paragraph->uuid(), paragraph->isDisplayed());
    paragraphDisplayStates_ = states;
    storedParagraphDisplayStates_ = std::move(states);
}

void ContentViewState::storeViewState()
{
    if (!document_)
        return;
    ObjectContext *context = document_->objectContext();
    // The other view states of the window write their records first; the notes take their widths from
    // them below.
    if (DocumentChanges *changes = DocumentChanges::existing(context))
        emit changes->storeViewState();
    if (!context || document_->isReadOnly())
        return;
    // View state is no edit: it neither marks the document edited nor makes an undo step.
    const ObjectContext::BaselineScope asViewState(context);
    if (DocumentDefaults *defaults = document_->documentDefaults(); defaults && settingsRow(document_)) {
        defaults->setFontScaleFactor(scaleFactor());
        if (const PageController *pageController = document_->pageController()) {
            const DisplayableID shown = pageController->displayedObjectID();
            if (defaults->initialDisplayableID() != shown)
                defaults->setInitialDisplayableID(shown);
        }
    }
    storeParagraphStates(*context);
    storeSidePaneState();
    storeWindowViewsStates(*context);
}

// The records the document keeps: those whose key names an object a view can show, except the table of
// contents, whose open levels last only as long as the window.
void ContentViewState::keepDocumentRecords(const ObjectContext &context, QHash<QUuid, QByteArray> &records) const
{
    const QUuid contentsKey = dynamicPageID(DynamicPageType::tableOfContent).id();
    records.removeIf([this, &context, contentsKey](const auto &record) {
        return record.key() == contentsKey || !namesShownObject(context, record.key());
    });
}

// Whether a record's key names an object a view can show: a section, chapter or paragraph of the
// document, or one of its generated pages.
bool ContentViewState::namesShownObject(const ObjectContext &context, const QUuid &uuid) const
{
    if (findObject<Section>(context, uuid) || findObject<Chapter>(context, uuid) || findObject<Paragraph>(context, uuid))
        return true;
    const PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (!pageController)
        return false;
    for (const Displayable *page : pageController->dynamicPages()) {
        if (page && page->id().id() == uuid)
            return true;
    }
    return false;
}

void ContentViewState::loadWindowViewsStates()
{
    ObjectContext *context = document_->objectContext();
    const PersistentStore *store = context ? context->store() : nullptr;
    if (!store)
        return;
    const QByteArray stored = store->metadataValue(windowViewsStatesKey);
    if (stored.isEmpty())
        return;
    std::optional<QHash<QUuid, QByteArray>> records = viewstatejson::decodeRecordMapDocument(stored);
    if (!records)
        return;
    // Records of objects deleted since do not pile up; a table of contents' record written by an earlier
    // version is dropped too.
    keepDocumentRecords(*context, *records);
    windowViewsStates_ = std::move(*records);
}

// The records go with the document (the views' open levels come back on the next opening), as view state
// that goes into the store with its next write, only when they hold something else than the store does
// (the same records in another order are the same), and never beyond the size a reader accepts.
void ContentViewState::storeWindowViewsStates(ObjectContext &context)
{
    PersistentStore *store = context.store();
    if (!store)
        return;
    QHash<QUuid, QByteArray> kept = windowViewsStates_;
    keepDocumentRecords(context, kept);
    // A record the store still holds of an object deleted since is no reason to write on its own.
    const QByteArray stored = store->metadataValue(windowViewsStatesKey);
    std::optional<QHash<QUuid, QByteArray>> storedRecords = viewstatejson::decodeRecordMapDocument(stored);
    if (storedRecords)
        keepDocumentRecords(context, *storedRecords);
    if (storedRecords ? viewstatejson::sameRecords(*storedRecords, kept) : stored.isEmpty() && kept.isEmpty()) {
        store->holdBaselineMetadata(windowViewsStatesKey, stored);
        return;
    }
    const QByteArray encoded = viewstatejson::encodeRecordMapDocument(kept);
    if (encoded.size() <= viewstatejson::maximumRecordBytes)
        store->holdBaselineMetadata(windowViewsStatesKey, encoded);
}

// Only flags that differ from what the document holds are written, and only notes whose paragraph has a
// record, so a store costs what changed rather than the size of the document.
void ContentViewState::storeParagraphStates(ObjectContext &context)
{
    for (auto entry = paragraphDisplayStates_.cbegin(); entry != paragraphDisplayStates_.cend(); ++entry) {
        const auto stored = storedParagraphDisplayStates_.constFind(entry.key());
        if (stored != storedParagraphDisplayStates_.cend() && stored.value() == entry.value())
            continue;
        Paragraph *paragraph = findObject<Paragraph>(context, entry.key());
        if (!paragraph)
            continue;
        if (paragraph->isDisplayed() != entry.value()) {
            paragraph->willChangeValue(isDisplayedKey);
            paragraph->setPrimitiveValue(isDisplayedKey, entry.value());
            paragraph->didChangeValue(isDisplayedKey);
        }
        storedParagraphDisplayStates_.insert(entry.key(), entry.value());
    }
    for (auto record = windowViewsStates_.cbegin(); record != windowViewsStates_.cend(); ++record) {
        const std::optional<ParagraphViewStateStore> noteState = ParagraphViewStateStore::decode(record.value());
        if (!noteState)
            continue;
        const Paragraph *paragraph = findObject<Paragraph>(context, record.key());
        Note *note = paragraph ? paragraph->note() : nullptr;
        if (note && !note->isDeleted() && note->relativeWidth() != noteState->relativeNoteWidth)
            note->setRelativeWidth(noteState->relativeNoteWidth);
    }
}

void ContentViewState::storeSidePaneState()
{
    DocumentProperties *properties = settingsRow(document_);
    if (!properties)
        return;
    const QVariant stored = properties->value(sidePaneDisplayStatusKey);
    const std::optional<QHash<QUuid, bool>> storedFlags =
        stored.typeId() == QMetaType::QByteArray ? viewstatejson::decodeFlagMapDocument(stored.toByteArray()) : std::nullopt;
    if (storedFlags == sitePaneViewsState_ || (!storedFlags && sitePaneViewsState_.isEmpty()))
        return;
    properties->setValue(sidePaneDisplayStatusKey, viewstatejson::encodeFlagMapDocument(sitePaneViewsState_));
}

} // namespace qw

#include "moc_ContentViewState.cpp"
