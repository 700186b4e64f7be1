#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

class Link;
class OwningDocument;
class Paragraph;

// An anchor: a named mark at a character position of a paragraph's text, which links lead to. Its
// placeholder character in the text is kept at characterIndex by the text system.
class LinkTarget : public ModelObject
{
public:
    // Characters taken on each side of the anchor for its excerpt.
    static constexpr qint64 excerptRadius = 50;

    LinkTarget() : ModelObject(identifierKey()) {}

    static QString entityName() { return EntityName::linkTarget; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    QUuid id() const { return identifier(); }
    qint64 characterIndex() const;
    void setCharacterIndex(qint64 index);
    QString name() const;
    void setName(const QString &name);
    Paragraph *paragraph() const;
    void setParagraph(Paragraph *paragraph);
    // The links that lead here.
    QList<Link *> links() const;

    // The 1-based position in the document's list of anchors (the page controller's anchor list page);
    // 0 when there is no open document, page controller or list, or the anchor is not in it.
    qint64 number() const;
    // The number of the section that holds the anchor's paragraph; 0 when the chain to it is broken.
    qint64 sectionNumber() const;
    // "..." + up to 50 characters before the anchor and 50 from it on + "...", line breaks as spaces; the
    // text's last character is never included. Empty without a paragraph or text.
    QString textExcerpt() const;
    // Shows the anchor's paragraph in the document's window and marks the anchor as the one to bring into
    // view. Nothing without a paragraph, document or page controller.
    void show(OwningDocument *document);

protected:
    // An anchor given to a paragraph or taken from it, deleted or brought back: the document's feed
    // announces linkTargetsChanged.
    void didStoreChange(const QString &key) override;
    void didStoreLifeChange(ObjectContext *context) override;
};

// The one fetch of all anchors sorted by name (ascending), made on first use and kept.
const FetchRequest &linkTargetsByNameFetchRequest();

// The model half of placing an anchor: a new anchor of the paragraph at `characterIndex` with `name`,
// announced (linkTargetsChanged) once it is whole. Null when the paragraph is in no object context. The text system puts the placeholder into the text.
LinkTarget *createLinkTarget(Paragraph *paragraph, qint64 characterIndex, const QString &name);

} // namespace qw
