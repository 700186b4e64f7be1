/*
 * Settles which application preferences a tab works on and where save() writes, leaving the
 * loading and writing to the subclasses.
 */
#include "preferences/PreferenceTabState.h"

#include "model/settings/ApplicationDefaults.h"

namespace qw {

// The reference is bound for good, so an object passed in must outlive this state.
PreferenceTabState::PreferenceTabState(ApplicationDefaults *applicationDefaults, QObject *parent)
    : QObject(parent)
    , applicationDefaults_(applicationDefaults ? *applicationDefaults : ApplicationDefaults::shared())
{
}

void PreferenceTabState::save()
{
    if (document_)
        saveToDocument();
    else
        saveToUserDefaults();
}

} // namespace qw

#include "moc_PreferenceTabState.cpp"
