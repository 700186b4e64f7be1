/*
 * Groups repeated edits of one object into a single undo step. The first edit opens a named step,
 * later ones join it, and end() forgets the manager and object so that the next edit starts
 * afresh.
 */
#include "platform/store/TypingBurst.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

namespace qw {

TypingBurst::TypingBurst(QObject *parent, QString stepName) : QObject(parent), stepName_(std::move(stepName)) {}

void TypingBurst::edit(const ManagedObject *object, const std::function<void()> &write)
{
    ObjectContext *context = object ? object->context() : nullptr;
    UndoManager *manager = context ? context->undoManager() : nullptr;
    if (!manager) {
        write();
        return;
    }
    if (manager_ == manager && object_ == object) {
        // The burst's step is the last one: nothing closed a step since it was made.
        const UndoFollowUpScope joinsTheBurst(manager);
        write();
        return;
    }
    end();
    {
        const NamedUndoStep step(manager, stepName_);
        write();
    }
    manager_ = manager;
    object_ = object;
    // Connected only after the step's scope has closed, so the burst does not take its own step
    // for another one and end at once.
    checkpoint_ = connect(manager, &UndoManager::checkpoint, this, &TypingBurst::end);
    otherStep_ = connect(manager, &UndoManager::didCloseUndoGroup, this, &TypingBurst::end);
}

void TypingBurst::end()
{
    disconnect(checkpoint_);
    disconnect(otherStep_);
    manager_ = nullptr;
    object_ = nullptr;
}

} // namespace qw

#include "moc_TypingBurst.cpp"
