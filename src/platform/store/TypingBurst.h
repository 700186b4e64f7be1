#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace qw {

class ManagedObject;
class UndoManager;

// The edits of one text field (an item's legend, an anchor's name, a title) that follow each other are one
// undo step named "Typing", as typing in paragraph text is: the first edit of a burst opens the step, the
// next ones join it. The burst ends with the field's editing (end()), and as soon as the manager closes
// another step or runs an undo or redo, so that each step holds its own edits only. A burst of another
// kind of repeated edit (the numbers of the position sheet, a pinch) carries that action's name instead.
class TypingBurst : public QObject
{
    Q_OBJECT

public:
    static inline const QString actionName = QStringLiteral("Typing");

    explicit TypingBurst(QObject *parent = nullptr, QString stepName = actionName);

    // Runs `write`, the store write of one edit of `object`, as part of the burst's step (alone when the
    // object's store has no undo manager). An edit of another object begins a burst of its own.
    void edit(const ManagedObject *object, const std::function<void()> &write);
    void end();
    bool isOpen() const { return manager_ != nullptr; }

private:
    QString stepName_;
    QPointer<UndoManager> manager_;
    const ManagedObject *object_ = nullptr;
    QMetaObject::Connection checkpoint_;
    QMetaObject::Connection otherStep_;
};

} // namespace qw
