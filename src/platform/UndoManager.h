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
    // Emitted whenever canUndo, canRedo or an action name may have changed.
    void stateChanged();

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

} // namespace qw
