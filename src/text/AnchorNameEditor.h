#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;

namespace qw {

class LinkTarget;
class ObjectContext;
class TypingBurst;

// The floating "Name Editor" window in which the user renames an anchor: "Anchor Name:" and a field, and
// an "OK" button (the default) that closes it. Every edit is written into the anchor's name at once (no
// commit step), the edits of one editing as one undo step "Typing". The window closes itself when the anchor is deleted or its document closes, and deletes
// itself when closed.
class AnchorNameEditor : public QDialog
{
    Q_OBJECT

public:
    // Opens the editor near a point of the screen (the anchor's mark), at least 20 points inside the
    // screen's top-left corner.
    static AnchorNameEditor *open(LinkTarget *anchor, const QPoint &markOnScreen);

    AnchorNameEditor(LinkTarget *anchor, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return nameField_; }
    // The anchor while it and its store exist.
    LinkTarget *anchor() const;

private:
    void rename(const QString &name);

    LinkTarget *anchor_;
    QPointer<ObjectContext> context_;
    QLineEdit *nameField_;
    TypingBurst *typing_;
};

} // namespace qw
