#pragma once

#include <functional>
#include <utility>

namespace qw {

// A two-way connection to a value that someone else owns: a view reads the value through get() and
// changes it through set(). Bindings made from a state hold the state weakly (QPointer), so a binding
// that outlives its state reads a default and ignores writes.
template<typename T>
class Binding
{
public:
    Binding(std::function<T()> get, std::function<void(T)> set) : get_(std::move(get)), set_(std::move(set)) {}

    // A binding to a fixed value that ignores writes (the print views' open flags, say).
    static Binding constant(T value)
    {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

} // namespace qw
