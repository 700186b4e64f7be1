#include "lists/SearchRun.h"

#include "lists/ContextBounds.h"
#include "lists/TextMatcher.h"
#include "model/StoredValues.h"
#include "platform/store/ObjectContext.h"
#include "platform/text/AttributedString.h"
#include "platform/text/StoredPlainText.h"
#include "platform/text/ValueTransformer.h"

#include <cstring>

namespace qw {

SearchRun::SearchRun(const QString &searchString, bool isRegularExpression)
    : searchString_(searchString), isRegularExpression_(isRegularExpression), idBase_(QUuid::createUuid())
{
}

SearchRun::~SearchRun()
{
    QObject::disconnect(keepingTextsInFile_);
}

std::optional<QString> SearchRun::plainTextOf(const QByteArray &storedText)
{
    // The plain characters straight from the stored value spare decoding the attribute runs; a value that
    // reader does not take is decoded in full.
    if (std::optional<QString> text = storedPlainText(storedText))
        return text;
    const std::optional<AttributedString> text =
        storedvalues::decode<AttributedString>(QVariant(storedText), ValueTransformerName::attributedString);
    return text ? std::optional(text->string()) : std::nullopt;
}

void SearchRun::readTextsInFileFrom(ObjectContext *context)
{
    QObject::disconnect(keepingTextsInFile_);
    fileContext_ = context;
    if (context)
        keepingTextsInFile_ = QObject::connect(context, &ObjectContext::objectsDidChange, context,
                                               [this](const ObjectChanges &changes) { keepTextsInFileOf(changes); });
}

void SearchRun::keepTextsInFileOf(const ObjectChanges &changes)
{
    if (changes.updated.isEmpty() && changes.deleted.isEmpty())
        return;
    for (; sourcesListedInFile_ < qsizetype(sources_.size()); ++sourcesListedInFile_) {
        if (const auto *inFile = std::get_if<TextInFile>(&sources_[sourcesListedInFile_].text))
            textsInFile_.insert(inFile->holder, quint32(sourcesListedInFile_));
    }
    QList<const ManagedObject *> changed;
    for (const QList<ManagedObject *> *objects : {&changes.updated, &changes.deleted}) {
        for (const ManagedObject *object : *objects) {
            if (textsInFile_.contains(object))
                changed.append(object);
        }
    }
    for (const ManagedObject *object : std::as_const(changed)) {
        Source &source = sources_[textsInFile_.take(object)];
        // A text the file no longer gives shows no context rather than another text's.
        source.text = readTextInFile(std::get<TextInFile>(source.text));
    }
}

QByteArray SearchRun::readTextInFile(const TextInFile &text) const
{
    QByteArray bytes;
    if (fileContext_) {
        fileContext_->readStoredLazyValues({text.holder}, QStringLiteral("text"),
                                           ObjectContext::StoredValueSelection::everyStoredRow,
                                           [&bytes](const ManagedObject *, QByteArrayView stored) { bytes = stored.toByteArray(); });
    }
    return bytes;
}

quint32 SearchRun::addSource(Source source)
{
    source.index = quint32(sources_.size());
    source.run = this;
    sources_.push_back(std::move(source));
    return sources_.back().index;
}

QUuid SearchRun::hitID(quint32 source, TextRange foundRange) const
{
    // Hits in one text never start at the same place, so the text's number and the hit's start tell every
    // hit apart. Mixed by a bijection of 64-bit values (splitmix64's finaliser), each of their bits reaches
    // every bit of the result, so identifiers of hits close together land in different buckets of a hash;
    // the result goes into the run's random identifier where it holds no version or variant bits.
    quint64 key = (quint64(source) << 32) | quint32(foundRange.location);
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebULL;
    key ^= key >> 31;
    QUuid id = idBase_;
    id.data1 ^= quint32(key >> 32);
    quint32 tail;
    std::memcpy(&tail, id.data4 + 4, sizeof tail);
    tail ^= quint32(key);
    std::memcpy(id.data4 + 4, &tail, sizeof tail);
    return id;
}

const QString &SearchRun::plainTextOfSource(quint32 index)
{
    const Source &text = sources_[index];
    if (const QString *plain = std::get_if<QString>(&text.text))
        return *plain;
    if (decodedSource_ != index) {
        if (const auto *inFile = std::get_if<TextInFile>(&text.text)) {
            decodedText_ = plainTextOf(readTextInFile(*inFile)).value_or(QString());
            if (decodedText_.size() != inFile->plainLength)
                decodedText_.clear();
        } else {
            decodedText_ = plainTextOf(std::get<QByteArray>(text.text)).value_or(QString());
        }
        decodedSource_ = index;
        boundsSource_.reset();
    }
    return decodedText_;
}

QString SearchRun::contextOf(quint32 source, TextRange foundRange)
{
    const QString &text = plainTextOfSource(source);
    if (sources_[source].wholeTextIsContext)
        return text;
    if (foundRange.end() > text.size())
        return QString(); // the text is no longer there to be read
    if (!bounds_)
        bounds_ = std::make_unique<ContextBounds>();
    // The bounds read the text in place: they are given it again whenever another text is decoded.
    if (boundsSource_ != source) {
        bounds_->setText(text);
        boundsSource_ = source;
    }
    const TextRange context = bounds_->around(foundRange, SearchResult::contextLength);
    return text.mid(context.location, context.length);
}

QList<TaggedSubstring> SearchRun::tag(const QString &displayContext)
{
    if (!taggingMatcher_)
        taggingMatcher_ = std::make_unique<TextMatcher>(searchString_, isRegularExpression_);
    const QList<TextRange> matches = taggingMatcher_->allMatches(displayContext);
    if (matches.isEmpty())
        return {{false, displayContext}};
    QList<TaggedSubstring> pieces;
    int position = 0;
    for (const TextRange &match : matches) {
        if (position < match.location)
            pieces.append({false, displayContext.mid(position, match.location - position)});
        pieces.append({true, displayContext.mid(match.location, match.length)});
        position = match.end();
    }
    if (position < displayContext.size())
        pieces.append({false, displayContext.mid(position)});
    return pieces;
}

} // namespace qw
