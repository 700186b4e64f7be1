#pragma once

#include "window/CoalescedCall.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QMenu;

namespace qw {

// What a command's rule says about its menu item at one moment.
struct CommandState
{
    bool enabled = true;
    // A title of the moment ("Undo Typing", say); none keeps the item's registered title.
    std::optional<QString> title;
};

// The application's menu commands as shared QActions, one per command, which every window's menus
// show.
//
// A command is registered with an id, a title, a shortcut, a rule and an action. The rule is asked
// afresh whenever the items can be seen or used: when a watched menu is about to show, after an event in
// which a watched signal said something a rule reads has changed (the focus moved, say), and before a
// key that may be one of the shortcuts is matched against them (so a shortcut never acts on a stale
// enabled state). A key that types text is matched against no shortcut, so it asks no rule, and one
// key asks them at most once however many widgets it passes. Rules read the current state each time
// and cache nothing. A disabled item stays in its menu, dimmed.
//
//     registry.add(commandIds::save, "Save...", QKeySequence(Qt::CTRL | Qt::Key_S),
//                  [&] { return CommandState{tracker.frontmostDocument() != nullptr}; },
//                  [&] { saveFrontmostDocument(); });
//     registry.refreshOn(&tracker, &FocusTracker::changed);
//     registry.watchMenu(fileMenu);
//
// Everything runs on the GUI thread.
class CommandRegistry : public QObject
{
    Q_OBJECT

public:
    using Rule = std::function<CommandState()>;
    using Action = std::function<void()>;

    explicit CommandRegistry(QObject *parent = nullptr);
    ~CommandRegistry() override;

    // A rule that is always enabled, and one enabled while `condition` holds.
    static Rule alwaysEnabled();
    static Rule enabledWhen(std::function<bool()> condition);

    // Registers a command; an id already taken is a programming error and replaces nothing (null).
    // The action runs when the item is chosen or its shortcut pressed, only while the rule allows it.
    QAction *add(const QString &id, const QString &title, const QKeySequence &shortcut, Rule rule, Action action);
    // The command's action, or null for an unknown id.
    QAction *action(const QString &id) const;
    QStringList ids() const;

    // Asks every rule and applies the answers to the actions.
    void refresh();
    // Refreshes, then runs the command when it is enabled. Returns whether it ran.
    bool trigger(const QString &id);

    // Refreshes every time `menu` is about to show.
    void watchMenu(QMenu *menu);
    // Refreshes after the current event every time `sender` emits `signal`: once, however many such
    // signals the event gives (a focus change moves the focus and the focused values, say).
    template<typename Sender, typename Signal>
    void refreshOn(const Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this] { refreshSoon_.schedule(); });
    }

protected:
    // Refreshes before the shortcuts see a key press that may be one of them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Command
    {
        QAction *action = nullptr;
        QString title;
        Rule rule;
    };

    void apply(const Command &command);
    // Whether the key may trigger one of the commands' shortcuts.
    bool mayBeShortcut(const QKeyEvent &key) const;

    QHash<QString, Command> commands_;
    QStringList order_;
    // The key event the rules were last asked for: Qt offers a key that no widget takes to each parent
    // of the focus widget in turn, through the application's event filters each time. Cleared by the
    // next key press or release, before which no other key can be offered.
    const QEvent *refreshedForKey_ = nullptr;
    CoalescedCall refreshSoon_{this, [this] { refresh(); }};
};

} // namespace qw
