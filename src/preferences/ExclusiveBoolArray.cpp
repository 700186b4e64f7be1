/*
 * Switches Booleans held elsewhere by reading each through its getter and calling a setter only
 * where the value must change.
 */
#include "preferences/ExclusiveBoolArray.h"

namespace qw {

void ExclusiveBoolArray::select(int index)
{
    if (index < 0 || index >= count())
        return;
    // The others go off first, so turning on the chosen value adds no second true one.
    for (int other = 0; other < count(); ++other) {
        if (other != index && values_[size_t(other)].get())
            setValue(false, other);
    }
    if (!values_[size_t(index)].get())
        setValue(true, index);
}

void ExclusiveBoolArray::setValue(bool value, int index)
{
    if (index < 0 || index >= count())
        return;
    const Binding &binding = values_[size_t(index)];
    if (binding.get() != value)
        binding.set(value);
}

} // namespace qw
