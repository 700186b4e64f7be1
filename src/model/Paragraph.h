#pragma once

#include "model/ModelObject.h"
#include "model/ParagraphProtocol.h"
#include "model/TOCItem.h"
#include "platform/text/Displayable.h"

#include <QHash>
#include <QUuid>

#include <functional>
#include <optional>

namespace qw {

class Link;
class LinkTarget;
class Note;
class Page;

// The open (true) or closed (false) state of each paragraph's view in a window, by the paragraph's uuid.
using ParagraphDisplayStates = QHash<QUuid, bool>;

// A paragraph of a page: a title, a rich text, and sub-paragraphs to any depth. A top-level paragraph has
// a page and no parent; a sub-paragraph has a parent and no page. Siblings are ordered by
// paragraphSortNumber. The tree never becomes circular: a paragraph refuses itself or one of its own
// descendants as its parent, and the walks up and down the tree stop on a circle that a damaged store
// brought in.
//
// Shown by itself as a page, a paragraph steps among its siblings: its page number is its 1-based
// position among them.
class Paragraph : public ModelObject, public Displayable, public ParagraphProtocol
{
public:
    Paragraph();

    static QString entityName();
    static QString identifierKey() { return QStringLiteral("uuid"); }
    static FetchRequest fetchRequest();
    static QString typeIdentifier() { return QStringLiteral("application/x-quirewright-paragraph"); }

    static constexpr auto newTitle = "Title";
    static constexpr auto newText = "Content";

    QUuid uuid() const { return identifier(); }
    QString title() const;
    void setTitle(const QString &title);
    std::optional<AttributedString> text() const override;
    void setText(const AttributedString &text) override;
    bool textLines() const { return flag(QStringLiteral("textLines")); }
    void setTextLines(bool textLines);
    double paragraphSortNumber() const;
    void setParagraphSortNumber(double number);
    // The persisted open state of the paragraph's view; false when absent.
    bool isDisplayed() const { return flag(QStringLiteral("isDisplayed")); }

    Page *page() const;
    void setPage(Page *page);
    Paragraph *parent() const;
    // Refuses (false, nothing changes) this paragraph itself or one of its descendants.
    bool setParent(Paragraph *parent);
    Note *note() const;
    QList<LinkTarget *> linkTargets() const;
    QList<Link *> links() const;

    // Tree.
    QList<Paragraph *> children() const;
    QList<Paragraph *> sortedChildren() const;
    // Makes the paragraph a sub-paragraph of this one at `position` (parent set, page cleared); one already
    // among the children is moved there instead. Refuses this paragraph and its ancestors.
    void insertChild(Paragraph *child, qint64 position);
    void renumberChildren();
    // The outermost ancestor; the paragraph itself when it is top-level.
    Paragraph *rootParagraph() const;
    // The number of ancestors: 0 for a top-level paragraph.
    qint64 nestingLevel() const;
    // The 0-based position among the parent's sorted children, or the page's sorted paragraphs for a
    // top-level paragraph; 0 with neither or when not found.
    qint64 siblingIndex() const;
    // The sibling before this one (what Move Down moves the paragraph into); null for a first paragraph.
    Paragraph *previousSibling() const;
    bool isDescendantOf(const Paragraph *ancestor) const;
    // Move Up: one level up, right after the former parent; the siblings there are renumbered. Nothing for
    // a top-level paragraph or a parent with neither parent nor page.
    void moveUp();
    // Move Down: the paragraph becomes the last sub-paragraph of `target`, whose sub-paragraphs are then
    // renumbered. Refuses (false) no target, this paragraph and its descendants.
    bool moveIntoParagraph(Paragraph *target);

    // The "New Paragraph" and "New Sub-Paragraph" commands: after the calling command has returned, on the
    // main queue, as one undo step of that name, a new paragraph right after this one at the same level
    // (sort number midway to the next sibling), or a new last sub-paragraph. The parent (or page) sends its
    // change signal. Nothing without an object context.
    void insertParagraphAfter();
    void insertSubParagraph();

    // Display.
    // Marks every ancestor open; the paragraph's own state is left as it is.
    void expandAncestors(ParagraphDisplayStates &states) const;
    // Marks the paragraph and all its descendants closed, or open.
    static void closeSubtree(const Paragraph *paragraph, ParagraphDisplayStates &states);
    static void openSubtree(const Paragraph *paragraph, ParagraphDisplayStates &states);
    // The side-pane entry: the title ("" when absent) and the entries of the sub-paragraphs in order.
    TOCItem tocItem();

    // The anchor to bring into view when the paragraph is shown (set by LinkTarget::show); kept in memory
    // only.
    LinkTarget *focusedLinkTarget() const { return focusedLinkTarget_; }
    void setFocusedLinkTarget(LinkTarget *linkTarget) { focusedLinkTarget_ = linkTarget; }

    // After the text changed, the text system hands over where each anchor's and link's placeholder
    // character now stands, by the object's id: their character indexes follow, and the anchors and links
    // whose placeholder is gone are deleted (each deleted anchor announces itself).
    void syncLinkTargetsAndLinks(const QHash<QUuid, qint64> &placeholderIndexes);

    // Displayable: number and page number are siblingIndex() + 1.
    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    Displayable *nextDisplayable(PageController *pageController) override;
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override;
    qint64 number() const override { return siblingIndex() + 1; }
    qint64 pageNumber() const override { return siblingIndex() + 1; }

protected:
    void awakeFromFetch() override;
    // A new sort number reorders the container's list: the container announces it.
    void didStoreChange(const QString &key) override;
    // Posts "paragraphWillBeDeleted" for this paragraph. The store deletes the sub-paragraphs by cascade,
    // after their parent, so each of them posts it in turn.
    void prepareForDeletion(bool byUndoOrRedo) override;

private:
    // The siblings this paragraph stands among: the parent's children, else the page's paragraphs.
    QList<Paragraph *> sortedSiblings() const;
    void insertNextSibling();
    void appendSubParagraph();

    // The identifier id() answers, read once (null until then).
    mutable QUuid uuidOfId_;
    LinkTarget *focusedLinkTarget_ = nullptr;
};

// A new top-level paragraph on the page with the new-paragraph defaults, keeping the model's default sort
// number; null when the page is in no object context.
Paragraph *createParagraphOnPage(Page *page);
// A new sub-paragraph of the parent with the new-paragraph defaults and the parent's textLines, keeping
// the model's default sort number; null when the parent is in no object context.
Paragraph *createSubParagraph(Paragraph *parent);
// Title "Title", text "Content" in the owning document's paragraph font and style, and its ruled-lines
// setting (NewTextDefaults).
void applyNewParagraphDefaults(Paragraph *paragraph);

} // namespace qw
