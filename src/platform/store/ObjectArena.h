#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace qw {

// Memory for the many objects that opening a large store makes at once, all of it given back when the
// arena goes. It comes from the system in large blocks that the kernel may back with huge pages: faulting
// in tens of megabytes four kilobytes at a time costs more than reading the whole store.
//
// Threads take memory through a Cursor each, which carves slices of growing size out of the current block;
// only taking a slice locks. Nothing is freed before the arena is destroyed.
class ObjectArena
{
public:
    ObjectArena() = default;
    ~ObjectArena();
    ObjectArena(const ObjectArena &) = delete;
    ObjectArena &operator=(const ObjectArena &) = delete;

    // One thread's way into the arena.
    class Cursor
    {
    public:
        explicit Cursor(ObjectArena &arena) : arena_(&arena) {}
        // Memory for `bytes`, aligned for any object and valid as long as the arena.
        std::byte *allocate(std::size_t bytes);

    private:
        ObjectArena *arena_;
        std::byte *next_ = nullptr;
        std::byte *end_ = nullptr;
        std::size_t sliceBytes_ = 0;
    };

private:
    struct Block
    {
        std::byte *start;
        std::size_t size;
        bool mapped; // from mmap, else from malloc
    };

    std::byte *takeSlice(std::size_t bytes);
    void addBlock(std::size_t atLeast);

    std::mutex mutex_;
    std::vector<Block> blocks_;
    std::byte *next_ = nullptr;
    std::byte *end_ = nullptr;
};

} // namespace qw
