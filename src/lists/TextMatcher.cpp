#include "lists/TextMatcher.h"

#include <unicode/coleitr.h>
#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace qw {

namespace {

// A read-only ICU view of UTF-16 held by Qt; the text must outlive it.
icu::UnicodeString aliasOf(QStringView text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// The position one code point after `index`.
qsizetype nextCodePoint(QStringView text, qsizetype index)
{
    if (index + 1 < text.size() && text[index].isHighSurrogate() && text[index + 1].isLowSurrogate())
        return index + 2;
    return index + 1;
}

// A quick test that rules out texts, and stretches of texts, in which a collation search cannot find the
// pattern, so that the slow search only runs where a match may begin. At primary strength a match needs the pattern's
// primary weights, in order and next to each other, among the text's primary weights (ignorables such as
// combining marks left out). Each BMP character's primary weights are looked up once and kept; a text with
// a character whose weights depend on its neighbours (contractions, prefixes), with supplementary characters
// or with unusually long expansions is always searched.
class PrimaryWeightFilter
{
public:
    PrimaryWeightFilter(icu::RuleBasedCollator &collator, const icu::UnicodeString &pattern)
        : collator_(collator), counts_(0x10000, unknown), weights_(size_t(0x10000) * maxWeights)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::CollationElementIterator> elements(collator.createCollationElementIterator(pattern));
        icu::UnicodeSet contractions;
        ucol_getContractionsAndExpansions(collator.toUCollator(), contractions.toUSet(), nullptr, true, &status);
        if (!elements || U_FAILURE(status))
            return;
        for (int32_t element = elements->next(status); element != icu::CollationElementIterator::NULLORDER && U_SUCCESS(status);
             element = elements->next(status)) {
            if (const int32_t primary = icu::CollationElementIterator::primaryOrder(element))
                patternWeights_.push_back(primary);
        }
        // A contraction or prefix rule ("l·", a Thai vowel before its consonant) changes weights only where
        // its later characters follow the first, so a text with any of those later characters is searched.
        for (icu::UnicodeSetIterator members(contractions); members.nextRange();) {
            if (!members.isString())
                continue;
            const icu::UnicodeString &string = members.getString();
            for (int32_t unit = U16_LENGTH(string.char32At(0)); unit < string.length(); ++unit)
                markDependent(string.charAt(unit), string.charAt(unit));
        }
        usable_ = U_SUCCESS(status) && !patternWeights_.empty();
        if (usable_)
            searcher_.emplace(patternWeights_.begin(), patternWeights_.end());
    }

    // Reads the text's weights; false when the text cannot hold a match.
    bool prepare(QStringView text)
    {
        exact_ = false;
        if (!usable_)
            return true;
        if (textWeights_.size() < size_t(text.size()) * maxWeights) {
            textWeights_.resize(size_t(text.size()) * maxWeights);
            unitOfWeight_.resize(textWeights_.size());
        }
        weightCount_ = 0;
        for (qsizetype position = 0; position < text.size(); ++position) {
            const char16_t unit = text[position].unicode();
            if (QChar::isSurrogate(unit))
                return true;
            uint8_t &count = counts_[unit];
            if (count == unknown)
                count = lookUp(unit);
            if (count == dependent)
                return true;
            const int32_t *weights = &weights_[size_t(unit) * maxWeights];
            for (uint8_t index = 0; index < count; ++index) {
                textWeights_[weightCount_] = weights[index];
                unitOfWeight_[weightCount_++] = int32_t(position);
            }
        }
        exact_ = true;
        return nextCandidate(0).has_value();
    }

    // The first position at or after `from` where a match may start: where the pattern's weights stand in
    // the prepared text; `from` itself when the text could not be read weight by weight.
    std::optional<qsizetype> nextCandidate(qsizetype from) const
    {
        if (!exact_)
            return from;
        const auto unitsEnd = unitOfWeight_.begin() + qsizetype(weightCount_);
        const size_t first = size_t(std::lower_bound(unitOfWeight_.begin(), unitsEnd, int32_t(from)) - unitOfWeight_.begin());
        const int32_t *begin = textWeights_.data();
        const int32_t *end = begin + weightCount_;
        const int32_t *found = std::search(begin + first, end, *searcher_);
        if (found == end)
            return std::nullopt;
        return unitOfWeight_[size_t(found - begin)];
    }

private:
    static constexpr uint8_t unknown = 0xFF;
    static constexpr uint8_t dependent = 0xFE;
    static constexpr int maxWeights = 4;

    void markDependent(UChar32 first, UChar32 last)
    {
        for (UChar32 codePoint = first; codePoint <= std::min<UChar32>(last, 0xFFFF); ++codePoint)
            counts_[size_t(codePoint)] = dependent;
    }

    uint8_t lookUp(char16_t unit)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::CollationElementIterator> elements(
            collator_.createCollationElementIterator(icu::UnicodeString(unit)));
        if (!elements)
            return dependent;
        uint8_t count = 0;
        for (int32_t element = elements->next(status); element != icu::CollationElementIterator::NULLORDER && U_SUCCESS(status);
             element = elements->next(status)) {
            const int32_t primary = icu::CollationElementIterator::primaryOrder(element);
            if (!primary)
                continue;
            if (count == maxWeights)
                return dependent;
            weights_[size_t(unit) * maxWeights + count++] = primary;
        }
        return U_SUCCESS(status) ? count : dependent;
    }

    icu::RuleBasedCollator &collator_;
    std::vector<uint8_t> counts_;
    std::vector<int32_t> weights_;
    std::vector<int32_t> patternWeights_;
    std::vector<int32_t> textWeights_;
    std::vector<int32_t> unitOfWeight_;
    size_t weightCount_ = 0;
    bool exact_ = false;
    std::optional<std::boyer_moore_horspool_searcher<std::vector<int32_t>::const_iterator>> searcher_;
    bool usable_ = false;
};

} // namespace

// One way of finding matches: `next` answers the first match at or after `from`, nothing when there is none
// or the engine must stop (timedOut then says why).
class TextMatcher::Engine
{
public:
    virtual ~Engine() = default;
    virtual bool isValid() const = 0;
    // False only when the text cannot hold a match.
    virtual bool mayMatch(QStringView) { return true; }
    virtual void setText(QStringView text) = 0;
    virtual std::optional<TextRange> next(qsizetype from) = 0;
    virtual bool timedOut() const { return false; }
};

class TextMatcher::PlainEngine : public Engine
{
public:
    explicit PlainEngine(const QString &searchString) : pattern_(aliasOf(searchString))
    {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(dynamic_cast<icu::RuleBasedCollator *>(icu::Collator::createInstance(icu::Locale::getRoot(), status)));
        if (U_FAILURE(status) || !collator_)
            return;
        // Primary strength compares base letters only: case and diacritics are ignored.
        collator_->setStrength(icu::Collator::PRIMARY);
        // StringSearch wants a text to begin with; a one-character placeholder is replaced by setText.
        search_ = std::make_unique<icu::StringSearch>(pattern_, icu::UnicodeString(u' '), collator_.get(), nullptr, status);
        if (U_FAILURE(status)) {
            search_.reset();
            return;
        }
        filter_ = std::make_unique<PrimaryWeightFilter>(*collator_, pattern_);
    }

    bool mayMatch(QStringView text) override { return filter_->prepare(text); }

    bool isValid() const override { return search_ != nullptr; }

    void setText(QStringView text) override
    {
        UErrorCode status = U_ZERO_ERROR;
        text_ = aliasOf(text);
        search_->setText(text_, status);
        usable_ = U_SUCCESS(status);
    }

    std::optional<TextRange> next(qsizetype from) override
    {
        if (!usable_)
            return std::nullopt;
        // The collation search is slow: it starts only where the weights say a match may begin.
        const std::optional<qsizetype> candidate = filter_->nextCandidate(from);
        if (!candidate)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t position = search_->following(int32_t(*candidate), status);
        if (U_FAILURE(status) || position == USEARCH_DONE)
            return std::nullopt;
        return TextRange{position, search_->getMatchedLength()};
    }

private:
    icu::UnicodeString pattern_;
    icu::UnicodeString text_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::StringSearch> search_;
    std::unique_ptr<PrimaryWeightFilter> filter_;
    bool usable_ = false;
};

class TextMatcher::RegexEngine : public Engine
{
public:
    explicit RegexEngine(const QString &pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        matcher_ = std::make_unique<icu::RegexMatcher>(aliasOf(pattern), UREGEX_CASE_INSENSITIVE, status);
        if (U_FAILURE(status)) {
            matcher_.reset();
            return;
        }
        matcher_->setTimeLimit(regexTimeLimit, status);
    }

    bool isValid() const override { return matcher_ != nullptr; }

    void setText(QStringView text) override
    {
        // The matcher keeps a reference to the input, so the alias lives here as long as the text is searched.
        text_ = aliasOf(text);
        matcher_->reset(text_);
    }

    std::optional<TextRange> next(qsizetype from) override
    {
        UErrorCode status = U_ZERO_ERROR;
        if (from > text_.length() || !matcher_->find(from, status) || U_FAILURE(status)) {
            timedOut_ = timedOut_ || status == U_REGEX_TIME_OUT;
            return std::nullopt;
        }
        const int64_t start = matcher_->start64(status);
        const int64_t end = matcher_->end64(status);
        if (U_FAILURE(status))
            return std::nullopt;
        return TextRange{int(start), int(end - start)};
    }

    bool timedOut() const override { return timedOut_; }

private:
    icu::UnicodeString text_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
    bool timedOut_ = false;
};

TextMatcher::TextMatcher(const QString &searchString, bool isRegularExpression)
    : searchString_(searchString), isRegularExpression_(isRegularExpression)
{
    if (searchString.isEmpty())
        return;
    if (isRegularExpression)
        engine_ = std::make_unique<RegexEngine>(searchString_);
    else
        engine_ = std::make_unique<PlainEngine>(searchString_);
}

TextMatcher::~TextMatcher() = default;

bool TextMatcher::isValid() const
{
    return engine_ && engine_->isValid();
}

QList<TextRange> TextMatcher::allMatches(QStringView text)
{
    return matches(text, false);
}

std::optional<TextRange> TextMatcher::firstMatch(QStringView text)
{
    const QList<TextRange> found = matches(text, true);
    return found.isEmpty() ? std::nullopt : std::optional(found.constFirst());
}

QList<TextRange> TextMatcher::matches(QStringView text, bool firstOnly)
{
    QList<TextRange> found;
    if (!isValid() || timedOut_ || text.isEmpty() || !engine_->mayMatch(text))
        return found;
    engine_->setText(text);
    qsizetype from = 0;
    while (from <= text.size()) {
        const std::optional<TextRange> match = engine_->next(from);
        if (!match || match->location < from)
            break;
        if (match->isEmpty()) {
            // A pattern such as "x?", "^" or "\b" matches nothing at a place; step over one code point so
            // that the search ends.
            if (match->location >= text.size())
                break;
            from = nextCodePoint(text, match->location);
            continue;
        }
        found.append(*match);
        if (firstOnly)
            break;
        from = match->end();
    }
    timedOut_ = engine_->timedOut();
    return found;
}

} // namespace qw
