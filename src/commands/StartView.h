#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace qw {

class CommandRegistry;
class NewItemCommands;

// The content of the start window, shown while no document is open: the buttons "New..." and
// "Open..." (the File menu's commands) and the list of recent documents, which opens the one
// activated (double-click or Return).
class StartView : public QWidget
{
    Q_OBJECT

public:
    StartView(CommandRegistry &registry, NewItemCommands &commands, QWidget *parent = nullptr);
    ~StartView() override;

    QPushButton *newButton() const { return newButton_; }
    QPushButton *openButton() const { return openButton_; }
    QListWidget *recentList() const { return recentList_; }

    void showRecentDocuments();

private:
    QPointer<NewItemCommands> commands_;
    QPushButton *newButton_;
    QPushButton *openButton_;
    QListWidget *recentList_;
};

} // namespace qw
