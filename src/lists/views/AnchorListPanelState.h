#pragma once


#include <QObject>
#include <QPointer>
#include <QString>

namespace qw {

class LinkTarget;
class ObjectContext;
class UndoManager;

// What the panel "Anchor List" works on, without widgets: every anchor of the document sorted by name, the
// row the user clicked and the name field that has the focus. The target anchor (the one the buttons act
// on and the blue outline marks) is the clicked one, else the focused one; a deleted anchor is never the
// target, so no link to it can be made.
class AnchorListPanelState : public QObject
{
    Q_OBJECT

public:
    static inline const QString deleteActionName = QStringLiteral("Delete Anchors");

    explicit AnchorListPanelState(ObjectContext *context, QObject *parent = nullptr);

    const QList<LinkTarget *> &anchors() const { return anchors_; }
    LinkTarget *selected() const;
    LinkTarget *focused() const;
    LinkTarget *target() const;

    // A click on any cell of the anchor's row; there is no way back to no selection but a deletion.
    void select(LinkTarget *anchor);
    // The anchor whose name field took the focus (null when it left).
    void setFocused(LinkTarget *anchor);

    // Deletes the target anchor as one undo step "Delete Anchors" of the context's undo manager; the
    // deletion, its undo and its redo each announce linkTargetsChanged in the document's feed once.
    // The selection is emptied; false when there was no target or the store refused.
    bool deleteTarget();

    // Where the anchor lies: "section.chapter - page" of its outermost paragraph's page, shortened at the
    // first missing link ("chapter - page", "page", or empty without paragraph or page).
    static QString placeText(const LinkTarget &anchor);

    // Fetches the anchors again; the panel calls it when the store reports changed anchors.
    void reload();

signals:
    void anchorsChanged();
    void targetChanged();

private:
    LinkTarget *alive(LinkTarget *anchor) const;

    QPointer<ObjectContext> context_;
    QList<LinkTarget *> anchors_;
    LinkTarget *selected_ = nullptr;
    LinkTarget *focused_ = nullptr;
};

} // namespace qw
