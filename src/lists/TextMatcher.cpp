#include "lists/TextMatcher.h"

#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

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

} // namespace

// One way of finding matches: `next` answers the first match at or after `from`, nothing when there is none
// or the engine must stop (timedOut then says why).
class TextMatcher::Engine
{
public:
    virtual ~Engine() = default;
    virtual bool isValid() const = 0;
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
        if (U_FAILURE(status))
            search_.reset();
    }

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
        UErrorCode status = U_ZERO_ERROR;
        const int32_t position = search_->following(int32_t(from), status);
        if (U_FAILURE(status) || position == USEARCH_DONE)
            return std::nullopt;
        return TextRange{position, search_->getMatchedLength()};
    }

private:
    icu::UnicodeString pattern_;
    icu::UnicodeString text_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::StringSearch> search_;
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
    if (!isValid() || timedOut_ || text.isEmpty())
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
