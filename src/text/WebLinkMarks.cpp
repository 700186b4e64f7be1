#include "text/WebLinkMarks.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace qw {

namespace {

using Stretches = QList<std::pair<int, int>>;

Stretches stretchesOf(QList<QTextCursor>::const_iterator begin, QList<QTextCursor>::const_iterator end)
{
    Stretches stretches;
    stretches.reserve(end - begin);
    for (auto cursor = begin; cursor != end; ++cursor)
        stretches.append({cursor->selectionStart(), cursor->selectionEnd()});
    return stretches;
}

// The runs of characters carrying a link in the blocks from `first` up to `last`, neighbouring runs of one
// address joined. A run never reaches over the end of its block, so the blocks can be read on their own.
Stretches linkedStretches(QTextBlock first, const QTextBlock &last)
{
    Stretches stretches;
    QString lastHref;
    // A long text has many fragments and few formats: each format's address is read once.
    QHash<int, QString> hrefOfFormat;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        for (QTextBlock::iterator run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            auto href = hrefOfFormat.constFind(fragment.charFormatIndex());
            if (href == hrefOfFormat.constEnd()) {
                const QTextCharFormat format = fragment.charFormat();
                href = hrefOfFormat.insert(fragment.charFormatIndex(), format.isAnchor() ? format.anchorHref() : QString());
            }
            if (href->isEmpty())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!stretches.isEmpty() && stretches.back().second == start && lastHref == *href)
                stretches.back().second = end;
            else
                stretches.append({start, end});
            lastHref = *href;
        }
        if (block == last)
            break;
    }
    return stretches;
}

// Where a position before an edit stands after it: behind the edit it moves by what the edit added, inside
// the removed text it goes to the edit's start.
int positionAfterEdit(int position, int editStart, int removed, int added)
{
    if (position <= editStart)
        return position;
    if (position >= editStart + removed)
        return position - removed + added;
    return editStart;
}

} // namespace

WebLinkMarks::WebLinkMarks(QTextDocument *document, QObject *parent) : QObject(parent), document_(document)
{
    connect(document, &QTextDocument::contentsChange, this, &WebLinkMarks::textChanged);
    changedFrom_ = 0;
    changedTo_ = document->characterCount();
    findLinks();
}

void WebLinkMarks::textChanged(int position, int removed, int added)
{
    // Only the blocks an edit touched are read again: a key in a long text of many links reads one block.
    if (findPosted_) {
        changedFrom_ = std::min(positionAfterEdit(changedFrom_, position, removed, added), position);
        changedTo_ = std::max(positionAfterEdit(changedTo_, position, removed, added), position + added);
        return;
    }
    changedFrom_ = position;
    changedTo_ = position + added;
    // The document announces a change while it still walks its cursors: no cursor is made or dropped now.
    findPosted_ = true;
    QMetaObject::invokeMethod(this, &WebLinkMarks::findLinks, Qt::QueuedConnection);
}

void WebLinkMarks::findLinks()
{
    findPosted_ = false;
    if (!document_)
        return;
    const int lastPosition = std::max(0, document_->characterCount() - 1);
    const QTextBlock first = document_->findBlock(std::clamp(changedFrom_, 0, lastPosition));
    const QTextBlock last = document_->findBlock(std::clamp(changedTo_, 0, lastPosition));
    const int from = first.position();
    const int to = last.position() + last.length();
    // The links kept move with the text; those in the blocks read again give way to what is found there.
    const auto replacedBegin = std::lower_bound(links_.cbegin(), links_.cend(), from, [](const QTextCursor &link, int at) {
        return link.selectionEnd() < at;
    });
    const auto replacedEnd = std::lower_bound(replacedBegin, links_.cend(), to, [](const QTextCursor &link, int at) {
        return link.selectionStart() < at;
    });
    const Stretches found = linkedStretches(first, last);
    if (found == stretchesOf(replacedBegin, replacedEnd))
        return;
    QList<QTextCursor> links(links_.cbegin(), replacedBegin);
    for (const auto &[start, end] : found) {
        QTextCursor link(document_);
        link.setPosition(start);
        link.setPosition(end, QTextCursor::KeepAnchor);
        links.append(link);
    }
    links.append(QList<QTextCursor>(replacedEnd, links_.cend()));
    links_ = std::move(links);
    emit linksChanged();
}

} // namespace qw

#include "moc_WebLinkMarks.cpp"
