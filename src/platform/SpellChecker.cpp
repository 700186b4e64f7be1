/*
 * Checks words against a Hunspell dictionary, to which the user's own words are added at
 * construction. Running text goes through misspelledWords, which cuts it into space-separated
 * tokens and those into words, and puts the words to isCorrect; suggestions also asks isCorrect
 * before it turns to Hunspell. Words cross to and from Hunspell in the dictionary's encoding
 * through encoded and decoded, which may be called only with a dictionary open. Without one, every
 * word counts as correct. Learning a word changes the open dictionary at once and appends to the
 * file that the next construction reads.
 */
#include "platform/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <QTextStream>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdio>

namespace qw {

namespace {

const QString fallbackDictionaryName = QStringLiteral("en_US");

bool holdsDigit(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool holdsLetter(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

// Web and mail addresses are left alone: their pieces are rarely words.
bool looksLikeAddress(QStringView token)
{
    return token.startsWith(u"www.", Qt::CaseInsensitive) || token.contains(u"://") || token.contains(u'@');
}

// The dictionary names to try for a locale, best first: "pt_BR", then "pt", then en_US.
QStringList candidateDictionaryNames(const QString &localeName)
{
    QStringList names;
    if (!localeName.isEmpty() && localeName != u"C") {
        names << localeName;
        // "pt_BR" gives "pt"; a plain "de" gives itself and is not added twice.
        const QString language = localeName.section(u'_', 0, 0);
        if (language != localeName)
            names << language;
    }
    if (!names.contains(fallbackDictionaryName))
        names << fallbackDictionaryName;
    return names;
}

} // namespace

namespace {
SpellChecker *sharedOverride = nullptr;
} // namespace

SpellChecker &SpellChecker::shared()
{
    // Looked at first, so the process-wide checker is not even built while an override is set.
    if (sharedOverride)
        return *sharedOverride;
    // Lives as long as the process: freeing a dictionary of hundreds of thousands of words only made the
    // application's end wait; it keeps nothing that must be written at the end.
    static SpellChecker *const checker = new SpellChecker(QLocale::system().name(), defaultPersonalWordListPath());
    return *checker;
}

// Null goes back to the process-wide checker. The pointer is not owned, so the object must outlive
// its use as the shared one.
void SpellChecker::setShared(SpellChecker *checker)
{
    sharedOverride = checker;
}

QStringList SpellChecker::defaultDictionaryFolders()
{
    QStringList folders;
    const QByteArray dictionaryPath = qgetenv("DICPATH");
    // These folders come first and so win, as openDictionary stops at its first match. Empty parts
    // are dropped: "/a::/b" gives "/a" and "/b".
    if (!dictionaryPath.isEmpty())
        folders << QString::fromLocal8Bit(dictionaryPath).split(u':', Qt::SkipEmptyParts);
    for (const QString &dataFolder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << dataFolder + QStringLiteral("/hunspell");
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/local/share/hunspell")
            << QStringLiteral("/usr/share/myspell") << QStringLiteral("/usr/share/myspell/dicts");
    // A data location such as /usr/share yields a folder that the fixed list names again; the
    // earlier place is kept.
    folders.removeDuplicates();
    return folders;
}

QString SpellChecker::defaultPersonalWordListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/quirewright/personal-dictionary.txt");
}

SpellChecker::SpellChecker(const QString &localeName, const QString &personalWordListPath,
                           const QStringList &dictionaryFolders)
    : personalWordListPath_(personalWordListPath)
{
    if (!openDictionary(localeName, dictionaryFolders)) {
        std::fprintf(stdout, "Spell checking is off: no Hunspell dictionary for %s or en_US was found.\n",
                     qPrintable(localeName.isEmpty() ? QStringLiteral("this language") : localeName));
        std::fflush(stdout);
        return;
    }
    // Uses speller_ without a check, so it may run only after a dictionary was opened.
    readPersonalWordList();
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::openDictionary(const QString &localeName, const QStringList &dictionaryFolders)
{
    // Names form the outer loop, so a better name in the last folder beats a lesser one in the
    // first: "pt_BR" anywhere is taken before "pt".
    for (const QString &name : candidateDictionaryNames(localeName)) {
        for (const QString &folder : dictionaryFolders) {
            const QString affixPath = folder + u'/' + name + QStringLiteral(".aff");
            const QString wordsPath = folder + u'/' + name + QStringLiteral(".dic");
            // Hunspell needs both files; a folder holding just one of them is passed over.
            if (!QFileInfo::exists(affixPath) || !QFileInfo::exists(wordsPath))
                continue;
            speller_ = std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                                  QFile::encodeName(wordsPath).constData());
            dictionaryName_ = name;
            const QString encoding = QString::fromStdString(speller_->get_dict_encoding());
            // Remembered so that encoded and decoded need not build a converter for each word.
            dictionaryIsUtf8_ = encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0;
            return true;
        }
    }
    return false;
}

void SpellChecker::readPersonalWordList()
{
    QFile file(personalWordListPath_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return; // No words learnt yet.
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            speller_->add(encoded(word));
    }
}

std::string SpellChecker::encoded(QStringView word) const
{
    if (dictionaryIsUtf8_)
        return word.toUtf8().toStdString();
    QStringEncoder encoder(speller_->get_dict_encoding().c_str());
    // An encoding Qt does not know is treated as Latin-1, here and in decoded alike.
    if (!encoder.isValid())
        return word.toLatin1().toStdString();
    const QByteArray bytes = encoder.encode(word);
    return bytes.toStdString();
}

QString SpellChecker::decoded(const std::string &word) const
{
    if (dictionaryIsUtf8_)
        return QString::fromStdString(word);
    QStringDecoder decoder(speller_->get_dict_encoding().c_str());
    if (!decoder.isValid())
        return QString::fromLatin1(word.data(), qsizetype(word.size()));
    return decoder.decode(QByteArrayView(word.data(), qsizetype(word.size())));
}

bool SpellChecker::isCorrect(QStringView word) const
{
    // Numbers, codes such as "B2" and bare punctuation are not reported.
    if (!speller_ || word.isEmpty() || holdsDigit(word) || !holdsLetter(word))
        return true;
    if (ignoredWords_.contains(word.toString()))
        return true;
    ++wordsChecked_;
    return speller_->spell(encoded(word));
}

QStringList SpellChecker::suggestions(QStringView word) const
{
    // This also guards speller_: isCorrect is true without a dictionary, so the code below can use
    // the pointer unchecked.
    if (isCorrect(word))
        return {};
    QStringList replacements;
    // A capital at the start of a sentence says nothing about the word meant ("Teh" is "The"), yet
    // Hunspell ranks the capitalised words it knows first; the lower-case word's suggestions, given the
    // capital, come first instead.
    const QString lowered = word.toString().toLower();
    // True for "Teh", whose rest "eh" is the same when lowered; false for "NASA", "teh" and the
    // single letter "A".
    const bool titleCase = word.size() > 1 && word.front().isUpper() && word.mid(1) == QStringView(lowered).mid(1);
    if (titleCase) {
        for (const std::string &suggestion : speller_->suggest(encoded(lowered))) {
            QString capitalised = decoded(suggestion);
            if (!capitalised.isEmpty())
                capitalised[0] = capitalised[0].toUpper();
            replacements << capitalised;
        }
    }
    for (const std::string &suggestion : speller_->suggest(encoded(word)))
        replacements << decoded(suggestion);
    // Both passes may offer the same word; its first place is kept, which preserves the order
    // wanted above. Duplicates go before the cut so that they do not use up places.
    replacements.removeDuplicates();
    return replacements.mid(0, maximumSuggestions);
}

void SpellChecker::ignoreWord(const QString &word)
{
    // Matched exactly, case included: ignoring "foo" does not cover "Foo". The set lives in memory
    // only.
    ignoredWords_.insert(word);
    // Grows whenever a verdict may change, here and in learnWord, so results from before the
    // change can be told from later ones.
    ++generation_;
}

Status SpellChecker::learnWord(const QString &word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u'\n'))
        return customErrorWithDomain(quirewrightErrorDomain, 0,
                                     QStringLiteral("Only a single word can be learnt."));
    if (speller_)
        speller_->add(encoded(trimmed));
    ignoredWords_.insert(trimmed); // So the word counts as correct even while checking is off.
    ++generation_;

    // From here on a failure concerns the file alone: the word already counts as correct in this
    // object even when an error is returned.
    if (!QDir().mkpath(QFileInfo(personalWordListPath_).absolutePath()))
        return customErrorWithDomain(quirewrightErrorDomain, 0,
                                     QStringLiteral("The folder for the personal word list could not be made."));
    QFile file(personalWordListPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return customErrorWithDomain(quirewrightErrorDomain, 0,
                                     QStringLiteral("The personal word list could not be opened: %1.")
                                         .arg(file.errorString()));
    const QByteArray line = trimmed.toUtf8() + '\n';
    if (file.write(line) != line.size())
        return customErrorWithDomain(quirewrightErrorDomain, 0,
                                     QStringLiteral("The word could not be added to the personal word list: %1.")
                                         .arg(file.errorString()));
    return {};
}

std::vector<MisspelledWord> SpellChecker::misspelledWords(QStringView text, int from, int to) const
{
    std::vector<MisspelledWord> misspelled;
    if (!speller_)
        return misspelled;
    const int length = int(text.size());
    // The start is limited first so that the end can be held at or above it: 8 and 3 in a text of
    // 10 become 8 and 8 before widening.
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    // Widen the range to whole space-separated tokens, so a word is always checked whole and an address
    // is recognised by its start.
    while (from > 0 && !text[from - 1].isSpace())
        --from;
    while (to < length && !text[to].isSpace())
        ++to;

    int tokenStart = from;
    while (tokenStart < to) {
        while (tokenStart < to && text[tokenStart].isSpace())
            ++tokenStart;
        int tokenEnd = tokenStart;
        while (tokenEnd < to && !text[tokenEnd].isSpace())
            ++tokenEnd;
        const QStringView token = text.mid(tokenStart, tokenEnd - tokenStart);
        // The token is empty when only spaces were left before the end of the range.
        if (!token.isEmpty() && !looksLikeAddress(token)) {
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, token.data(), int(token.size()));
            int wordStart = 0;
            // For "(teh)" the boundaries are 1, 4 and 5, and the one at 4 carries EndOfItem, so
            // just "teh" is checked. wordStart moves at each boundary, which leaves the opening
            // bracket out.
            for (int boundary = words.toNextBoundary(); boundary != -1; boundary = words.toNextBoundary()) {
                const QStringView word = token.mid(wordStart, boundary - wordStart);
                // The position reported counts from the start of the whole text: the token's start
                // plus the word's start within the token.
                if (words.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem) && !isCorrect(word))
                    misspelled.push_back({tokenStart + wordStart, int(word.size())});
                wordStart = boundary;
            }
        }
        tokenStart = tokenEnd;
    }
    return misspelled;
}

} // namespace qw
