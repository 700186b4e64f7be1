#include "preferences/PreferenceTabState.h"

#include "model/settings/ApplicationDefaults.h"

namespace qw {

PreferenceTabState::PreferenceTabState(ApplicationDefaults *applicationDefaults, QObject *parent)
    : QObject(parent)
    , applicationDefaults_(applicationDefaults ? *applicationDefaults : ApplicationDefaults::shared())
{
}

} // namespace qw
