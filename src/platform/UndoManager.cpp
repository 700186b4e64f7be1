#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <utility>

namespace qw {

namespace {

struct Registration
{
    const void *target = nullptr;
    UndoManager::Action action;
};

// One undo step while it is built or stored: its actions in registration order and its name.
// Nested groups are folded into their parent when they close, which keeps the order that undo reverses.
struct Group
{
    std::vector<Registration> registrations;
    QString name;
    bool nameSet = false;

    bool empty() const { return registrations.empty(); }
};

void trimToLevels(std::vector<Group> &stack, int levels)
{
    if (levels <= 0 || stack.size() <= static_cast<size_t>(levels))
        return;
    stack.erase(stack.begin(), stack.end() - levels);
}

void removeTarget(std::vector<Registration> &registrations, const void *target)
{
    std::erase_if(registrations, [target](const Registration &r) { return r.target == target; });
}

// Receives the event that ends an automatic group. It is posted with high priority, so it is handled
// before the work that the current event posted: follow-up work makes steps of its own. (Events that
// were already waiting in the same pass of the event loop are still handled first; Qt orders posted
// events by priority only among those posted after the pass began.)
class AutomaticGroupCloser : public QObject
{
public:
    explicit AutomaticGroupCloser(std::function<void()> close) : close_(std::move(close)) {}

    void schedule() { QCoreApplication::postEvent(this, new QEvent(eventType()), Qt::HighEventPriority); }

    bool event(QEvent *event) override
    {
        if (event->type() != eventType())
            return QObject::event(event);
        close_();
        return true;
    }

private:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    std::function<void()> close_;
};

} // namespace

enum class Direction { Undo, Redo };

struct UndoManager::Private
{
    explicit Private(UndoManager *owner)
        : q(owner), closer([this] {
              automaticCloseScheduled = false;
              closeAutomaticGroup();
          })
    {
    }

    UndoManager *q;
    AutomaticGroupCloser closer; // destroyed with the manager, which drops its pending event
    std::vector<Group> undoStack;
    std::vector<Group> redoStack;
    // Groups being built, outermost first. While undoing or redoing the outermost one collects the
    // registrations that will become the opposite step.
    std::vector<Group> openGroups;
    bool automaticGroupOpen = false;
    bool automaticCloseScheduled = false;
    bool groupsByEvent = true;
    bool undoing = false;
    bool redoing = false;
    int disableCount = 0;
    int followUpDepth = 0;
    // True from an undo or redo until the user registers a step again: follow-ups are then dropped.
    bool lastChangeReplayed = false;
    int levelsOfUndo = 0;

    bool replaying() const { return undoing || redoing; }

    // True when nothing is open but possibly the automatic group, which undo and redo close first.
    bool onlyAutomaticGroupOpen() const
    {
        return openGroups.empty() || (automaticGroupOpen && openGroups.size() == 1);
    }

    void openAutomaticGroup()
    {
        openGroups.emplace_back();
        automaticGroupOpen = true;
        scheduleAutomaticClose();
    }

    void scheduleAutomaticClose()
    {
        if (automaticCloseScheduled)
            return;
        automaticCloseScheduled = true;
        closer.schedule();
    }

    // Closes the automatic group unless an explicit group is still open inside it (then the matching
    // endUndoGrouping closes it later). Returns whether no automatic group is left open.
    bool closeAutomaticGroup()
    {
        if (!automaticGroupOpen)
            return true;
        if (openGroups.size() != 1)
            return false;
        automaticGroupOpen = false;
        closeTopLevelGroup();
        return true;
    }

    void closeTopLevelGroup()
    {
        Group group = std::move(openGroups.front());
        openGroups.clear();
        if (!group.empty())
            pushUndoStep(std::move(group));
        emit q->didCloseUndoGroup();
    }

    void pushUndoStep(Group &&step)
    {
        undoStack.push_back(std::move(step));
        trimToLevels(undoStack, levelsOfUndo);
    }

    // Where a follow-up registration goes outside a replay: the group being built when it holds the
    // user's registrations, else the last undo step unless an undo or redo came after it; null: dropped.
    std::vector<Registration> *followUpDestination()
    {
        if (!openGroups.empty() && !openGroups.front().empty())
            return &openGroups.back().registrations;
        if (lastChangeReplayed || undoStack.empty())
            return nullptr;
        return &undoStack.back().registrations;
    }

    bool replay(Direction direction);
    Group runReversed(Direction direction, Group &step);
};

UndoManager::UndoManager(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(const void *target, Action action)
{
    if (d->disableCount > 0 || !action)
        return;

    if (d->followUpDepth > 0 && !d->replaying()) {
        if (std::vector<Registration> *destination = d->followUpDestination())
            destination->push_back({target, std::move(action)});
        return;
    }
    if (!d->replaying()) {
        d->redoStack.clear();
        d->lastChangeReplayed = false;
    }

    if (d->openGroups.empty()) {
        if (!d->groupsByEvent) {
            // Without event grouping a registration outside any group is a step of its own.
            Group step;
            step.registrations.push_back({target, std::move(action)});
            d->pushUndoStep(std::move(step));
            emit didCloseUndoGroup();
            return;
        }
        d->openAutomaticGroup();
    }
    d->openGroups.back().registrations.push_back({target, std::move(action)});
}

void UndoManager::beginUndoGrouping()
{
    if (!d->openGroups.empty())
        emit checkpoint();
    d->openGroups.emplace_back();
}

void UndoManager::endUndoGrouping()
{
    const size_t innerGroups = d->automaticGroupOpen || d->replaying() ? 1 : 0;
    if (d->openGroups.size() <= innerGroups) {
        qWarning("UndoManager::endUndoGrouping called without a matching beginUndoGrouping.");
        return;
    }
    emit checkpoint();
    if (d->openGroups.size() == 1) {
        d->closeTopLevelGroup();
        return;
    }
    Group inner = std::move(d->openGroups.back());
    d->openGroups.pop_back();
    Group &outer = d->openGroups.back();
    for (Registration &registration : inner.registrations)
        outer.registrations.push_back(std::move(registration));
    // The automatic group's turn may have ended while this group was open.
    if (d->automaticGroupOpen && d->openGroups.size() == 1)
        d->scheduleAutomaticClose();
}

int UndoManager::groupingLevel() const
{
    return static_cast<int>(d->openGroups.size());
}

bool UndoManager::groupsByEvent() const
{
    return d->groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool groupsByEvent)
{
    d->groupsByEvent = groupsByEvent;
}

void UndoManager::setActionName(const QString &name)
{
    Group *step = nullptr;
    if (!d->openGroups.empty())
        step = &d->openGroups.front();
    else if (!d->undoStack.empty())
        step = &d->undoStack.back();
    if (!step)
        return;
    step->name = name;
    step->nameSet = true;
}

QString UndoManager::undoActionName() const
{
    if (d->automaticGroupOpen && d->openGroups.size() == 1 && !d->openGroups.front().empty())
        return d->openGroups.front().name;
    return d->undoStack.empty() ? QString() : d->undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back().name;
}

bool UndoManager::canUndo() const
{
    if (d->replaying() || !d->onlyAutomaticGroupOpen())
        return false;
    return !d->undoStack.empty() || (!d->openGroups.empty() && !d->openGroups.front().empty());
}

bool UndoManager::canRedo() const
{
    if (d->replaying() || !d->onlyAutomaticGroupOpen())
        return false;
    return !d->redoStack.empty();
}

bool UndoManager::undo()
{
    return d->replay(Direction::Undo);
}

bool UndoManager::redo()
{
    return d->replay(Direction::Redo);
}

bool UndoManager::Private::replay(Direction direction)
{
    if (replaying())
        return false;
    if (!closeAutomaticGroup() || !openGroups.empty()) {
        qWarning("UndoManager: undo or redo refused while an undo group is open.");
        return false;
    }
    std::vector<Group> &source = direction == Direction::Undo ? undoStack : redoStack;
    std::vector<Group> &destination = direction == Direction::Undo ? redoStack : undoStack;
    if (source.empty())
        return false;

    emit q->checkpoint();
    Group step = std::move(source.back());
    source.pop_back();

    Group opposite = runReversed(direction, step);
    if (!opposite.empty()) {
        destination.push_back(std::move(opposite));
        trimToLevels(destination, levelsOfUndo);
    }
    lastChangeReplayed = true;
    if (direction == Direction::Undo)
        emit q->didUndo();
    else
        emit q->didRedo();
    return true;
}

// Runs the step's actions last to first and returns what they registered meanwhile: the opposite step.
Group UndoManager::Private::runReversed(Direction direction, Group &step)
{
    bool &flag = direction == Direction::Undo ? undoing : redoing;
    // Resets the state even if an action throws, so the manager stays usable.
    struct ReplayScope
    {
        Private *d;
        bool &flag;
        ~ReplayScope()
        {
            flag = false;
            d->openGroups.clear();
        }
    } scope{this, flag};

    flag = true;
    openGroups.emplace_back();
    for (auto it = step.registrations.rbegin(); it != step.registrations.rend(); ++it)
        it->action();

    // Groups that an action left open are folded into the step.
    Group opposite;
    opposite.name = openGroups.front().nameSet ? openGroups.front().name : step.name;
    opposite.nameSet = true;
    for (Group &group : openGroups) {
        for (Registration &registration : group.registrations)
            opposite.registrations.push_back(std::move(registration));
    }
    return opposite;
}

bool UndoManager::isUndoing() const
{
    return d->undoing;
}

bool UndoManager::isRedoing() const
{
    return d->redoing;
}

void UndoManager::disableUndoRegistration()
{
    ++d->disableCount;
}

void UndoManager::enableUndoRegistration()
{
    if (d->disableCount == 0) {
        qWarning("UndoManager::enableUndoRegistration called more often than disableUndoRegistration.");
        return;
    }
    --d->disableCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disableCount == 0;
}

void UndoManager::beginFollowUps()
{
    ++d->followUpDepth;
}

void UndoManager::endFollowUps()
{
    if (d->followUpDepth == 0) {
        qWarning("UndoManager::endFollowUps called more often than beginFollowUps.");
        return;
    }
    --d->followUpDepth;
}

void UndoManager::removeAllActions()
{
    // Open groups stay open (their begin/end calls must still match) but lose their actions.
    d->undoStack.clear();
    d->redoStack.clear();
    for (Group &group : d->openGroups)
        group.registrations.clear();
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    for (std::vector<Group> *stack : {&d->undoStack, &d->redoStack}) {
        for (Group &group : *stack)
            removeTarget(group.registrations, target);
        std::erase_if(*stack, [](const Group &group) { return group.empty(); });
    }
    for (Group &group : d->openGroups)
        removeTarget(group.registrations, target);
}

int UndoManager::levelsOfUndo() const
{
    return d->levelsOfUndo;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    d->levelsOfUndo = std::max(0, levels);
    trimToLevels(d->undoStack, d->levelsOfUndo);
    trimToLevels(d->redoStack, d->levelsOfUndo);
}

UndoRegistrationDisabler::UndoRegistrationDisabler(UndoManager *manager) : manager_(manager)
{
    if (manager_)
        manager_->disableUndoRegistration();
}

UndoRegistrationDisabler::~UndoRegistrationDisabler()
{
    if (manager_)
        manager_->enableUndoRegistration();
}

NamedUndoStep::NamedUndoStep(UndoManager *manager, QString name) : manager_(manager), name_(std::move(name))
{
    if (manager_)
        manager_->beginUndoGrouping();
}

NamedUndoStep::~NamedUndoStep()
{
    if (!manager_)
        return;
    manager_->setActionName(name_);
    manager_->endUndoGrouping();
}

UndoFollowUpScope::UndoFollowUpScope(UndoManager *manager) : manager_(manager)
{
    if (manager_)
        manager_->beginFollowUps();
}

UndoFollowUpScope::~UndoFollowUpScope()
{
    if (manager_)
        manager_->endFollowUps();
}

} // namespace qw

#include "moc_UndoManager.cpp"
