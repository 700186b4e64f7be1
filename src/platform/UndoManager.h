#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qw {

// Records closures that reverse changes, grouped into undo steps.
//
// A registration made while undoing goes to the redo stack, one made while redoing goes to the undo
// stack, and any other registration goes to the undo stack and clears the redo stack.
// With groupsByEvent (the default) a registration made outside any explicit group opens an automatic
// top-level group that closes when control returns to the event loop, so everything one user event
// does is one undo step.
//
// Follow-up registrations (made inside an UndoFollowUpScope) record what follows from a change already
// made, such as an item's frame settling once its view is built: they join the step being built, else
// the last step the user made, and are dropped after an undo or redo, whose replay brought back the
// whole step already. They never make a step of their own and never clear the redo stack.
class UndoManager : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    // Registers `action` in the current group. `target` only identifies the registration for
    // removeAllActionsWithTarget; it is never dereferenced.
    void registerUndo(const void *target, Action action);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;
    bool groupsByEvent() const;
    void setGroupsByEvent(bool groupsByEvent);

    // Names the step of the open group (or, with no group open, the last closed step).
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;

    bool canUndo() const;
    bool canRedo() const;
    // Both close an automatic group first. Refused (false) while an undo or redo is running.
    bool undo();
    bool redo();
    bool isUndoing() const;
    bool isRedoing() const;

    // Registration is off while the counter is above zero.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    // Between these, registrations are follow-ups (see above); UndoFollowUpScope pairs them.
    void beginFollowUps();
    void endFollowUps();

    void removeAllActions();
    void removeAllActionsWithTarget(const void *target);

    // 0 means unlimited. Older steps are dropped beyond the limit.
    int levelsOfUndo() const;
    void setLevelsOfUndo(int levels);

signals:
    void checkpoint();
    void didUndo();
    void didRedo();
    void didCloseUndoGroup();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Turns undo registration off for its lifetime (view-state writes must not become undo steps).
class UndoRegistrationDisabler
{
public:
    explicit UndoRegistrationDisabler(UndoManager *manager);
    ~UndoRegistrationDisabler();
    UndoRegistrationDisabler(const UndoRegistrationDisabler &) = delete;
    UndoRegistrationDisabler &operator=(const UndoRegistrationDisabler &) = delete;

private:
    UndoManager *manager_;
};

// One named undo step for its lifetime: a group opened on construction, named and closed on destruction.
// Without a manager it does nothing.
class NamedUndoStep
{
public:
    NamedUndoStep(UndoManager *manager, QString name);
    ~NamedUndoStep();
    NamedUndoStep(const NamedUndoStep &) = delete;
    NamedUndoStep &operator=(const NamedUndoStep &) = delete;

private:
    UndoManager *manager_;
    QString name_;
};

// Makes the registrations of its lifetime follow-ups of the step that caused them.
class UndoFollowUpScope
{
public:
    explicit UndoFollowUpScope(UndoManager *manager);
    ~UndoFollowUpScope();
    UndoFollowUpScope(const UndoFollowUpScope &) = delete;
    UndoFollowUpScope &operator=(const UndoFollowUpScope &) = delete;

private:
    UndoManager *manager_;
};

} // namespace qw
