/*
 * Keeps the typed text and reports a button press in two steps, an immediate signal and then a
 * queued action.
 */
#include "app/DataContainer.h"

#include "platform/MainQueue.h"

namespace qw {

DataContainer::DataContainer(QObject *parent) : QObject(parent) {}

void DataContainer::setStringValue1(const QString &value)
{
    if (value == stringValue1_)
        return;
    stringValue1_ = value;
    emit stringValue1Changed(value);
}

QString DataContainer::firstRowText() const
{
    return showStringValue1 ? stringValue1Label + QStringLiteral(" : ") : stringValue1Label;
}

void DataContainer::answer(Answer answer)
{
    // The action is copied before the signal, so a slot that replaces the blocks cannot change
    // what runs.
    Action action = answer == Answer::Accept ? acceptInputBlock : rejectInputBlock;
    emit answered(answer);
    if (action)
        postToMain(this, std::move(action));
}

} // namespace qw

#include "moc_DataContainer.cpp"
