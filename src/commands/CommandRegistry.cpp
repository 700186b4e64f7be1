#include "commands/CommandRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

namespace qw {

CommandRegistry::CommandRegistry(QObject *parent)
    : QObject(parent)
{
    // Qt offers a key press to the focus widget as a ShortcutOverride before it matches the shortcuts;
    // every such event passes the application's event filters first.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

CommandRegistry::~CommandRegistry() = default;

CommandRegistry::Rule CommandRegistry::alwaysEnabled()
{
    return [] { return CommandState{}; };
}

CommandRegistry::Rule CommandRegistry::enabledWhen(std::function<bool()> condition)
{
    return [condition = std::move(condition)] { return CommandState{condition(), std::nullopt}; };
}

QAction *CommandRegistry::add(const QString &id, const QString &title, const QKeySequence &shortcut, Rule rule,
                              Action action)
{
    if (commands_.contains(id)) {
        qWarning("The command %s is registered twice.", qPrintable(id));
        return nullptr;
    }
    auto *qaction = new QAction(title, this);
    qaction->setObjectName(id);
    qaction->setShortcut(shortcut);
    connect(qaction, &QAction::triggered, this, [this, id, action = std::move(action)] {
        // The enabled state may be older than what the rule says now (the item was chosen from a menu
        // that stayed open while a document closed, say).
        const Command command = commands_.value(id);
        apply(command);
        if (command.action->isEnabled())
            action();
    });
    commands_.insert(id, Command{qaction, title, std::move(rule)});
    order_.append(id);
    apply(commands_.value(id));
    return qaction;
}

QAction *CommandRegistry::action(const QString &id) const
{
    return commands_.value(id).action;
}

QStringList CommandRegistry::ids() const
{
    return order_;
}

void CommandRegistry::refresh()
{
    for (const QString &id : std::as_const(order_))
        apply(*commands_.constFind(id));
}

bool CommandRegistry::trigger(const QString &id)
{
    const auto found = commands_.constFind(id);
    if (found == commands_.constEnd())
        return false;
    apply(*found);
    if (!found->action->isEnabled())
        return false;
    found->action->trigger();
    return true;
}

void CommandRegistry::watchMenu(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CommandRegistry::refresh);
}

bool CommandRegistry::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (event != refreshedForKey_ && mayBeShortcut(*static_cast<QKeyEvent *>(event))) {
            refreshedForKey_ = event;
            refresh();
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        refreshedForKey_ = nullptr;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool CommandRegistry::mayBeShortcut(const QKeyEvent &key) const
{
    constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    switch (key.key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return false; // a modifier alone, pressed before the key it modifies
    default:
        break;
    }
    const Qt::KeyboardModifiers pressed = key.modifiers() & ~Qt::KeypadModifier;
    for (const Command &command : commands_) {
        for (const QKeySequence &shortcut : command.action->shortcuts()) {
            if (shortcut.isEmpty())
                continue;
            const QKeyCombination first = shortcut[0];
            // The same key, or the symbol a shifted key gives ("Ctrl++" pressed as Ctrl+Shift+=).
            if (first.key() == key.key()
                && (pressed == first.keyboardModifiers() || pressed == (first.keyboardModifiers() | Qt::ShiftModifier)))
                return true;
            // Another keyboard layout may give the key of a command shortcut another symbol, which Qt still
            // matches to it: any key with the shortcut's command modifiers may be it.
            if ((first.keyboardModifiers() & commandModifiers) && (pressed & commandModifiers) == (first.keyboardModifiers() & commandModifiers))
                return true;
        }
    }
    return false;
}

void CommandRegistry::apply(const Command &command)
{
    if (!command.action)
        return;
    const CommandState state = command.rule ? command.rule() : CommandState{};
    command.action->setEnabled(state.enabled);
    command.action->setText(state.title.value_or(command.title));
}

} // namespace qw

#include "moc_CommandRegistry.cpp"
