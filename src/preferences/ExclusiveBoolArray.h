#pragma once

#include <functional>
#include <vector>

namespace qw {

// A group of Boolean values, each read and written through a binding to the object that holds it, of
// which `select` leaves exactly one true. The group holds no values of its own.
class ExclusiveBoolArray
{
public:
    struct Binding
    {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };

    ExclusiveBoolArray() = default;
    explicit ExclusiveBoolArray(std::vector<Binding> values) : values_(std::move(values)) {}

    int count() const { return int(values_.size()); }

    // Turns every other value off, then the one at `index` on; an index outside the group changes nothing.
    void select(int index);
    // Writes `value` at `index` only when the binding reads something else.
    void setValue(bool value, int index);

private:
    std::vector<Binding> values_;
};

} // namespace qw
