#include "lists/TextMatcher.h"

#include <unicode/coleitr.h>
#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/usearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <bit>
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
// pattern, so that the slow search only runs where a match may begin. At primary strength a match needs the
// pattern's primary weights, in order and next to each other, among the text's primary weights (ignorables
// such as combining marks left out). Each BMP character's primary weights are looked up once and kept.
//
// One pass over the text reads a byte per character: most characters cannot begin a match, and only those
// whose weights hold the pattern's first weight are checked against the rest of the pattern. A text with a
// character whose weights depend on its neighbours (contractions, prefixes), with supplementary characters or
// with unusually long expansions is searched everywhere.
//
// Where a candidate and its two neighbours are all "simple" characters the filter also knows the match
// without the collation search: see isCertainMatchAt.
class PrimaryWeightFilter
{
public:
    PrimaryWeightFilter(icu::RuleBasedCollator &collator, const icu::UnicodeString &pattern)
        : collator_(collator), kinds_(0x10000, Kind::unknown), counts_(0x10000, 0), weights_(size_t(0x10000) * maxWeights)
    {
        markDependent(0xD800, 0xDFFF);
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
        // The root collation also has contractions that begin with a noncharacter (U+FDD1, the boundaries
        // of alphabetic indexes) and go on with letters and digits: marking those would send every text with
        // an "L" to the slow search, so for them the noncharacter, which no written text holds, is marked.
        for (icu::UnicodeSetIterator members(contractions); members.nextRange();) {
            if (!members.isString())
                continue;
            const icu::UnicodeString &string = members.getString();
            const UChar32 first = string.char32At(0);
            if (u_hasBinaryProperty(first, UCHAR_NONCHARACTER_CODE_POINT)) {
                markDependent(first, first);
                continue;
            }
            for (int32_t unit = U16_LENGTH(first); unit < string.length(); ++unit)
                markDependent(string.charAt(unit), string.charAt(unit));
        }
        usable_ = U_SUCCESS(status) && !patternWeights_.empty();
        patternIsSimple_ = usable_ && isSimpleSequence(pattern);
    }

    // Finds the places where a match may begin; false when the text cannot hold a match.
    bool prepare(QStringView text)
    {
        candidates_.clear();
        everywhere_ = !usable_;
        if (everywhere_)
            return true;
        const char16_t *units = text.utf16();
        const qsizetype length = text.size();
        qsizetype position = 0;
        // Most characters cannot begin a match: a block of them is passed over with a single test, and
        // only the others are examined one by one.
        for (; position + blockLength <= length; position += blockLength) {
            for (uint32_t others = notPassive(units + position); others != 0; others &= others - 1) {
                if (!examine(units, length, position + std::countr_zero(others)))
                    return true;
            }
        }
        for (; position < length; ++position) {
            if (!examine(units, length, position))
                return true;
        }
        return !candidates_.empty();
    }

    // Whether the collation search would answer exactly the pattern's length of characters at `start` of
    // the text last prepared. It would when the pattern and the characters matched are simple and the
    // characters on either side are simple or the text's ends: a simple character has a single collation
    // element with a primary weight, no neighbour changes it, and it is a grapheme cluster of its own that
    // never joins its neighbours (Grapheme_Cluster_Break "Other", not pictographic). The match then lies on
    // cluster boundaries with nothing ignorable or combining next to it, which is all the search checks.
    bool isCertainMatchAt(QStringView text, qsizetype start)
    {
        const qsizetype end = start + qsizetype(patternWeights_.size());
        if (everywhere_ || !patternIsSimple_ || end > text.size())
            return false;
        const char16_t *units = text.utf16();
        for (qsizetype index = start; index < end; ++index) {
            if (!isSimple(units[index]) || weightsOf(units[index])[0] != patternWeights_[size_t(index - start)])
                return false;
        }
        return (start == 0 || isSimple(units[start - 1])) && (end == text.size() || isSimple(units[end]));
    }

    // The first position at or after `from` where a match may start; `from` itself when the whole text has
    // to be searched.
    std::optional<qsizetype> nextCandidate(qsizetype from) const
    {
        if (everywhere_)
            return from;
        const auto found = std::lower_bound(candidates_.begin(), candidates_.end(), from);
        return found == candidates_.end() ? std::nullopt : std::optional(*found);
    }

private:
    enum class Kind : uint8_t {
        unknown,   // not looked up yet
        passive,   // cannot begin a match: its weights lack the pattern's first weight (or it has none)
        opening,   // one of its weights is the pattern's first weight
        dependent, // its weights depend on its neighbours, or are too many to keep
    };
    static constexpr int maxWeights = 4;

    bool isSimple(char16_t unit)
    {
        if (kinds_[unit] == Kind::unknown)
            classify(unit);
        return simple_[unit];
    }

    bool isSimpleSequence(const icu::UnicodeString &string)
    {
        for (int32_t index = 0; index < string.length(); ++index) {
            if (!isSimple(string.charAt(index)))
                return false;
        }
        return true;
    }

    void markDependent(UChar32 first, UChar32 last)
    {
        for (UChar32 codePoint = first; codePoint <= std::min<UChar32>(last, 0xFFFF); ++codePoint)
            kinds_[size_t(codePoint)] = Kind::dependent;
    }

    static constexpr qsizetype blockLength = 32;

    // One bit for each character of a block that is not known to be passive.
    uint32_t notPassive(const char16_t *units) const
    {
        const Kind *kinds = kinds_.data();
        uint32_t bits = 0;
        for (qsizetype index = 0; index < blockLength; ++index)
            bits |= uint32_t(kinds[units[index]] != Kind::passive) << index;
        return bits;
    }

    // Notes the position when a match may start there; false when the text must be searched everywhere.
    bool examine(const char16_t *units, qsizetype length, qsizetype position)
    {
        Kind kind = kinds_[units[position]];
        if (kind == Kind::unknown)
            kind = classify(units[position]);
        if (kind == Kind::dependent) {
            everywhere_ = true;
            return false;
        }
        if (kind == Kind::opening && patternMayStartAt(units, length, position))
            candidates_.push_back(position);
        return true;
    }

    const int32_t *weightsOf(char16_t unit) const { return &weights_[size_t(unit) * maxWeights]; }

    Kind classify(char16_t unit)
    {
        Kind &kind = kinds_[unit];
        if (!lookUp(unit)) {
            kind = Kind::dependent;
            return kind;
        }
        const int32_t *weights = weightsOf(unit);
        kind = std::find(weights, weights + counts_[unit], patternWeights_.front()) != weights + counts_[unit]
                   ? Kind::opening
                   : Kind::passive;
        return kind;
    }

    // Reads the primary weights of one character into the tables, and whether it is simple; false when the
    // weights cannot be kept.
    bool lookUp(char16_t unit)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::CollationElementIterator> elements(
            collator_.createCollationElementIterator(icu::UnicodeString(unit)));
        if (!elements)
            return false;
        uint8_t count = 0;
        int elementCount = 0;
        bool continued = false;
        for (int32_t element = elements->next(status); element != icu::CollationElementIterator::NULLORDER && U_SUCCESS(status);
             element = elements->next(status)) {
            ++elementCount;
            // The iterator splits a wide collation element in two and marks the second half this way.
            continued = continued || (element & 0xC0) == 0xC0;
            const int32_t primary = icu::CollationElementIterator::primaryOrder(element);
            if (!primary)
                continue;
            if (count == maxWeights)
                return false;
            weights_[size_t(unit) * maxWeights + count++] = primary;
        }
        counts_[unit] = count;
        simple_[unit] = elementCount == 1 && count == 1 && !continued && standsAlone(unit);
        return U_SUCCESS(status);
    }

    // A character that is a grapheme cluster of its own whatever stands next to it (apart from combining
    // marks that follow, which are not simple and so never stand next to a certain match).
    static bool standsAlone(char16_t unit)
    {
        return u_getIntPropertyValue(unit, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER
               && !u_hasBinaryProperty(unit, UCHAR_EXTENDED_PICTOGRAPHIC);
    }

    // Whether the pattern's weights follow on from one of the weights of the character at `start`. A
    // character not looked up yet is looked up; one that depends on its neighbours may always match.
    bool patternMayStartAt(const char16_t *units, qsizetype length, qsizetype start)
    {
        const int32_t *weights = weightsOf(units[start]);
        for (uint8_t first = 0; first < counts_[units[start]]; ++first) {
            if (weights[first] == patternWeights_.front() && restFollows(units, length, start, first + 1))
                return true;
        }
        return false;
    }

    bool restFollows(const char16_t *units, qsizetype length, qsizetype position, uint8_t index)
    {
        for (size_t matched = 1; matched < patternWeights_.size(); ++index) {
            while (index >= counts_[units[position]]) {
                if (++position == length)
                    return false;
                if (kinds_[units[position]] == Kind::unknown)
                    classify(units[position]);
                if (kinds_[units[position]] == Kind::dependent)
                    return true;
                index = 0;
            }
            if (weightsOf(units[position])[index] != patternWeights_[matched++])
                return false;
        }
        return true;
    }

    icu::RuleBasedCollator &collator_;
    std::vector<Kind> kinds_;
    std::vector<bool> simple_ = std::vector<bool>(0x10000, false);
    std::vector<uint8_t> counts_;
    std::vector<int32_t> weights_;
    std::vector<int32_t> patternWeights_;
    std::vector<qsizetype> candidates_;
    bool everywhere_ = false;
    bool usable_ = false;
    bool patternIsSimple_ = false;
};

} // namespace

// One way of finding matches: `next` answers the first match at or after `from`, nothing when there is none
// or the engine must stop (timedOut then says why).
class TextMatcher::Engine
{
public:
    virtual ~Engine() = default;
    virtual bool isValid() const = 0;
    virtual QString invalidPatternReason() const { return {}; }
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
        // The search wants a text to begin with; a one-character placeholder is replaced by setText.
        static const UChar placeholder = u' ';
        search_ = usearch_openFromCollator(pattern_.getBuffer(), pattern_.length(), &placeholder, 1, collator_->toUCollator(),
                                           nullptr, &status);
        if (U_FAILURE(status)) {
            usearch_close(search_);
            search_ = nullptr;
            return;
        }
        filter_ = std::make_unique<PrimaryWeightFilter>(*collator_, pattern_);
    }

    ~PlainEngine() override { usearch_close(search_); }

    bool mayMatch(QStringView text) override { return filter_->prepare(text); }

    bool isValid() const override { return search_ != nullptr; }

    // The collation search reads the text in place; it is given the text only when the filter cannot
    // settle a candidate by itself.
    void setText(QStringView text) override
    {
        text_ = text;
        searchHasText_ = false;
    }

    std::optional<TextRange> next(qsizetype from) override
    {
        // The collation search is slow: it starts only where the weights say a match may begin.
        const std::optional<qsizetype> candidate = filter_->nextCandidate(from);
        if (!candidate)
            return std::nullopt;
        if (filter_->isCertainMatchAt(text_, *candidate))
            return TextRange{int(*candidate), int(pattern_.length())};
        UErrorCode status = U_ZERO_ERROR;
        if (!searchHasText_) {
            usearch_setText(search_, reinterpret_cast<const UChar *>(text_.utf16()), int32_t(text_.size()), &status);
            if (U_FAILURE(status))
                return std::nullopt;
            searchHasText_ = true;
        }
        const int32_t position = usearch_following(search_, int32_t(*candidate), &status);
        if (U_FAILURE(status) || position == USEARCH_DONE)
            return std::nullopt;
        return TextRange{position, usearch_getMatchedLength(search_)};
    }

private:
    icu::UnicodeString pattern_;
    QStringView text_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    UStringSearch *search_ = nullptr;
    std::unique_ptr<PrimaryWeightFilter> filter_;
    bool searchHasText_ = false;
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
            compileError_ = status;
            return;
        }
        matcher_->setTimeLimit(regexTimeLimit, status);
    }

    bool isValid() const override { return matcher_ != nullptr; }

    QString invalidPatternReason() const override { return isValid() ? QString() : reasonOf(compileError_); }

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
    static QString reasonOf(UErrorCode error)
    {
        switch (error) {
        case U_REGEX_MISMATCHED_PAREN:
            return QStringLiteral("its parentheses do not pair up");
        case U_REGEX_MISSING_CLOSE_BRACKET:
            return QStringLiteral("a square bracket is not closed");
        case U_REGEX_RULE_SYNTAX:
            return QStringLiteral("a character stands where the syntax does not allow it");
        case U_REGEX_BAD_ESCAPE_SEQUENCE:
            return QStringLiteral("it holds an unknown backslash sequence");
        case U_REGEX_PROPERTY_SYNTAX:
            return QStringLiteral("a character property (\\p{...}) is not written correctly");
        case U_REGEX_BAD_INTERVAL:
            return QStringLiteral("a repetition in braces is not written correctly");
        case U_REGEX_MAX_LT_MIN:
            return QStringLiteral("a repetition in braces has its maximum below its minimum");
        case U_REGEX_NUMBER_TOO_BIG:
            return QStringLiteral("a number in it is too big");
        case U_REGEX_INVALID_BACK_REF:
            return QStringLiteral("a back reference names a group that does not exist");
        case U_REGEX_INVALID_FLAG:
            return QStringLiteral("it sets an unknown flag");
        case U_REGEX_LOOK_BEHIND_LIMIT:
            return QStringLiteral("a look-behind can match texts of any length");
        case U_REGEX_SET_CONTAINS_STRING:
            return QStringLiteral("a set in square brackets holds a string");
        case U_REGEX_OCTAL_TOO_BIG:
            return QStringLiteral("an octal escape is above \\377");
        case U_REGEX_INVALID_RANGE:
            return QStringLiteral("a range in square brackets runs backwards");
        case U_REGEX_PATTERN_TOO_BIG:
            return QStringLiteral("it is too long");
        case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
            return QStringLiteral("a group's name is not valid");
        default:
            return QStringLiteral("the matcher refused it (%1)").arg(QLatin1String(u_errorName(error)));
        }
    }

    icu::UnicodeString text_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
    UErrorCode compileError_ = U_ZERO_ERROR;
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

QString TextMatcher::invalidPatternReason() const
{
    return engine_ ? engine_->invalidPatternReason() : QString();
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
