#include "platform/WellFormedText.h"

namespace qw {

namespace {

// The index of the first lone surrogate at or after `from`, or -1.
qsizetype nextLoneSurrogate(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (!unit.isSurrogate())
            continue;
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a pair: skip its low half
            continue;
        }
        return i;
    }
    return -1;
}

} // namespace

QString withLoneSurrogatesReplaced(const QString &text)
{
    qsizetype lone = nextLoneSurrogate(text, 0);
    if (lone < 0)
        return text;
    QString replaced = text;
    while (lone >= 0) {
        replaced[lone] = QChar::ReplacementCharacter;
        lone = nextLoneSurrogate(replaced, lone + 1);
    }
    return replaced;
}

} // namespace qw
