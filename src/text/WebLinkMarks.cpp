#include "text/WebLinkMarks.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

namespace qw {

namespace {

using Stretches = QList<std::pair<int, int>>;

Stretches stretchesOf(const QList<QTextCursor> &cursors)
{
    Stretches stretches;
    stretches.reserve(cursors.size());
    for (const QTextCursor &cursor : cursors)
        stretches.append({cursor.selectionStart(), cursor.selectionEnd()});
    return stretches;
}

// The runs of characters carrying a link, neighbouring runs of one address joined.
Stretches linkedStretches(const QTextDocument &document)
{
    Stretches stretches;
    QString lastHref;
    // A long text has many fragments and few formats: each format's address is read once.
    QHash<int, QString> hrefOfFormat;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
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
    }
    return stretches;
}

} // namespace

WebLinkMarks::WebLinkMarks(QTextDocument *document, QObject *parent) : QObject(parent), document_(document)
{
    connect(document, &QTextDocument::contentsChange, this, &WebLinkMarks::textChanged);
    findLinks();
}

void WebLinkMarks::textChanged()
{
    // The document announces a change while it still walks its cursors: no cursor is made or dropped now.
    if (findPosted_)
        return;
    findPosted_ = true;
    QMetaObject::invokeMethod(this, &WebLinkMarks::findLinks, Qt::QueuedConnection);
}

void WebLinkMarks::findLinks()
{
    findPosted_ = false;
    if (!document_)
        return;
    const Stretches found = linkedStretches(*document_);
    if (found == stretchesOf(links_))
        return;
    links_.clear();
    for (const auto &[start, end] : found) {
        QTextCursor link(document_);
        link.setPosition(start);
        link.setPosition(end, QTextCursor::KeepAnchor);
        links_.append(link);
    }
    emit linksChanged();
}

} // namespace qw

#include "moc_WebLinkMarks.cpp"
