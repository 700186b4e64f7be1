#pragma once

#include <cstdint>
#include <vector>

namespace qw {

class ManagedObject;

// What one object holds of one relationship, in a single pointer: the target of a to-one relationship,
// or the members of a to-many one. Most to-many relationships of a document are empty (a paragraph has
// eleven relationships, nine of them to-many, and rarely more than two filled), so the list is made only
// when its first member comes; an object of a large store keeps a word per relationship instead of a
// vector.
//
// The slot knows which of the two it holds (the lowest bit of the word marks a list): a to-one slot
// answers no members, a to-many slot no target.
class RelationSlot
{
public:
    using Members = std::vector<ManagedObject *>;

    RelationSlot() = default;
    ~RelationSlot()
    {
        if (holdsList())
            delete list();
    }
    RelationSlot(const RelationSlot &) = delete;
    RelationSlot &operator=(const RelationSlot &) = delete;

    // To-one: the target, or null.
    ManagedObject *target() const { return holdsList() ? nullptr : reinterpret_cast<ManagedObject *>(word_); }
    void setTarget(ManagedObject *target)
    {
        if (!holdsList())
            word_ = reinterpret_cast<std::uintptr_t>(target);
    }

    // To-many: the members in their order (none until the first is added).
    const Members &members() const
    {
        static const Members none;
        return holdsList() ? *list() : none;
    }
    // The list to change, made empty when the slot has none yet. Only for a to-many relationship.
    Members &editableMembers()
    {
        if (!holdsList())
            word_ = reinterpret_cast<std::uintptr_t>(new Members()) | kListMark;
        return *list();
    }

private:
    static constexpr std::uintptr_t kListMark = 1;

    bool holdsList() const { return (word_ & kListMark) != 0; }
    Members *list() const { return reinterpret_cast<Members *>(word_ & ~kListMark); }

    // An object's address (aligned, so its lowest bit is clear), or a list's address with kListMark.
    std::uintptr_t word_ = 0;
};

static_assert(sizeof(RelationSlot) == sizeof(void *));

} // namespace qw
