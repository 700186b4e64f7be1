#pragma once

#include "platform/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class Hunspell;

namespace qw {

// A run of text the checker found misspelled: `length` UTF-16 units from `start`.
struct MisspelledWord
{
    int start = 0;
    int length = 0;
    friend bool operator==(const MisspelledWord &, const MisspelledWord &) = default;
};

// Spell checking over a Hunspell dictionary, with a session list of ignored words and a personal list
// of learnt words kept in a file, one word a line.
//
// The dictionary is the one named after the locale (e.g. "de_DE", then "de"), looked for in the usual
// system folders; without one, en_US. When no dictionary is found at all, checking is off: every word
// counts as correct and there are no suggestions. Hunspell is not thread-safe: use a checker from one
// thread.
class SpellChecker
{
public:
    // The program's checker: the dictionary of QLocale::system() and the personal list in the user's
    // data folder. Created on first use.
    static SpellChecker &shared();
    // Tests point the program at a checker of their own; nullptr goes back to the program's.
    static void setShared(SpellChecker *checker);

    // The folders dictionaries are looked for in, in order.
    static QStringList defaultDictionaryFolders();
    // "<data folder>/quirewright/personal-dictionary.txt" in the user's XDG data folder.
    static QString defaultPersonalWordListPath();

    SpellChecker(const QString &localeName, const QString &personalWordListPath,
                 const QStringList &dictionaryFolders = defaultDictionaryFolders());
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // False when no dictionary was found.
    bool isEnabled() const { return speller_ != nullptr; }
    // The name of the dictionary in use ("en_US"), empty when checking is off.
    QString dictionaryName() const { return dictionaryName_; }

    // True for a word the dictionary knows, an ignored or learnt word, a word holding a digit and any
    // word while checking is off.
    bool isCorrect(QStringView word) const;
    // At most five replacements, the likeliest first; none for a correct word.
    QStringList suggestions(QStringView word) const;

    // Takes `word` as correct until the checker is destroyed.
    void ignoreWord(const QString &word);
    // Takes `word` as correct from now on and adds it to the personal word list file.
    Status learnWord(const QString &word);

    // The misspelled words of `text` that touch [from, to). Words inside web addresses are not checked.
    std::vector<MisspelledWord> misspelledWords(QStringView text, int from, int to) const;
    std::vector<MisspelledWord> misspelledWords(QStringView text) const
    {
        return misspelledWords(text, 0, int(text.size()));
    }

    // Goes up whenever a word becomes correct (ignored or learnt), so marks found before are stale.
    int generation() const { return generation_; }
    // How many words the dictionary was asked about since the checker was made.
    qint64 wordsChecked() const { return wordsChecked_; }

    static constexpr int maximumSuggestions = 5;

private:
    bool openDictionary(const QString &localeName, const QStringList &dictionaryFolders);
    void readPersonalWordList();
    std::string encoded(QStringView word) const;
    QString decoded(const std::string &word) const;

    std::unique_ptr<Hunspell> speller_;
    QString dictionaryName_;
    bool dictionaryIsUtf8_ = true;
    QString personalWordListPath_;
    QSet<QString> ignoredWords_;
    int generation_ = 0;
    mutable qint64 wordsChecked_ = 0;
};

} // namespace qw
