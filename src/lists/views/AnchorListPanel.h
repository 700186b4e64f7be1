#pragma once

#include "lists/views/AnchorListPanelState.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace qw {

class LinkTarget;
class ObjectContext;
class TypingBurst;

// The floating panel "Anchor List" of "New Link...": one row per anchor of the document sorted by name
// (a name field that renames it as the user types, its place, its paragraph's title, an excerpt), and
// "Cancel", "Delete Anchor" and "Select Anchor". A click on a row or the focus in its name field makes its
// anchor the target, outlined in blue. "Select Anchor" hands the target over and closes the panel;
// "Delete Anchor" deletes it as one undo step and leaves the panel open. The grid grows from 50 to 300
// points and scrolls beyond. The panel deletes itself when closed.
class AnchorListPanel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 600;
    static constexpr int minimumGridHeight = 50;
    static constexpr int maximumGridHeight = 300;

    AnchorListPanel(ObjectContext *context, std::function<void(LinkTarget *anchor)> choose, QWidget *parent = nullptr);

    AnchorListPanelState &state() { return state_; }
    QPushButton *cancelButton() const { return cancelButton_; }
    QPushButton *deleteButton() const { return deleteButton_; }
    QPushButton *selectButton() const { return selectButton_; }
    QScrollArea *gridArea() const { return gridArea_; }
    QLineEdit *nameField(LinkTarget *anchor) const;
    // Whether the anchor's cells are outlined as the target.
    bool isOutlined(LinkTarget *anchor) const;
    int gridAreaHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct AnchorPanelRow
    {
        QLineEdit *name;
        QLabel *place;
        QLabel *title;
        QLabel *excerpt;
        QList<QWidget *> cells() const;
    };

    AnchorPanelRow makeRow(LinkTarget *anchor);
    void placeRows();
    void outlineTarget();
    void fitGridArea();
    LinkTarget *anchorOfCell(QObject *cell) const;
    void chooseTarget();

    AnchorListPanelState state_;
    std::function<void(LinkTarget *)> choose_;
    QScrollArea *gridArea_;
    QGroupBox *grid_;
    QGridLayout *gridLayout_;
    QHash<LinkTarget *, AnchorPanelRow> rows_;
    QPushButton *cancelButton_;
    QPushButton *deleteButton_;
    QPushButton *selectButton_;
    // Renaming an anchor in its row: one undo step "Typing" per anchor and editing.
    TypingBurst *typing_;
};

} // namespace qw
