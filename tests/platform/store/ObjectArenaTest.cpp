/*
 * Checks an arena that hands out memory through cursors: alignment, no overlap between threads,
 * and what becomes of a block when its arena is destroyed. Threads fill their allocations with a
 * mark of their own, and the main thread checks marks and address ranges after joining them. The
 * later tests keep the address of a dead arena's memory to see that its pages are given back, yet
 * the block is taken up by the next arena.
 */
#include "platform/store/ObjectArena.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

using qw::ObjectArena;

namespace {

// What each thread took: the start and size of every allocation.
using Allocations = std::vector<std::pair<std::byte *, std::size_t>>;

void takeAndFill(ObjectArena &arena, std::size_t count, std::size_t largestSize, unsigned char mark, Allocations &taken)
{
    // Each thread makes its own cursor over the shared arena.
    ObjectArena::Cursor cursor(arena);
    for (std::size_t index = 0; index < count; ++index) {
        // Sizes lie between 1 and largestSize: with 3000, index 0 gives 1, index 1 gives 38 and
        // index 82 wraps round to 35.
        const std::size_t size = 1 + (index * 37) % largestSize;
        std::byte *memory = cursor.allocate(size);
        std::memset(memory, mark, size);
        taken.emplace_back(memory, size);
    }
}

TEST(ObjectArena, AllocationsOfManyThreadsAreAlignedSeparateAndKeepTheirContents)
{
    ObjectArena arena;
    constexpr int threadCount = 6;
    std::vector<Allocations> taken(threadCount);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        // The last thread's allocations exceed every slice and a whole block.
        const std::size_t largest = thread == threadCount - 1 ? std::size_t(40) << 20 : 3000;
        const std::size_t count = thread == threadCount - 1 ? 4 : 20000;
        // std::thread copies its arguments, hence std::ref. The vector taken has its full size
        // beforehand, so the references stay valid.
        threads.emplace_back(takeAndFill, std::ref(arena), count, largest, static_cast<unsigned char>(thread + 1),
                             std::ref(taken[thread]));
    }
    for (std::thread &thread : threads)
        thread.join();

    Allocations all;
    for (int thread = 0; thread < threadCount; ++thread) {
        for (const auto &[memory, size] : taken[thread]) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t), 0u);
            // Nothing another thread wrote landed here.
            EXPECT_EQ(std::to_integer<int>(memory[0]), thread + 1);
            EXPECT_EQ(std::to_integer<int>(memory[size - 1]), thread + 1);
            all.emplace_back(memory, size);
        }
    }
    // Once sorted by address, comparing neighbours is enough to rule out an overlap.
    std::sort(all.begin(), all.end());
    for (std::size_t index = 1; index < all.size(); ++index)
        ASSERT_LE(all[index - 1].first + all[index - 1].second, all[index].first);
}

TEST(ObjectArena, AnArenaThatIsGoneLeavesItsMemoryToTheNext)
{
    std::byte *first = nullptr;
    {
        ObjectArena arena;
        first = ObjectArena::Cursor(arena).allocate(64);
        std::memset(first, 0x5a, 64);
    }
    // Its block is taken up again instead of new memory that would have to be faulted in.
    ObjectArena next;
    EXPECT_EQ(ObjectArena::Cursor(next).allocate(64), first);
}

bool pageIsResident(const std::byte *address)
{
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // mincore wants an address at a page start, so this rounds down: with 4096-byte pages, 8200
    // becomes 8192.
    void *page = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(address) / pageSize * pageSize);
    unsigned char residency = 0;
    // The call fails for an unmapped page, so this also checks that the block is still mapped.
    EXPECT_EQ(::mincore(page, pageSize, &residency), 0);
    return (residency & 1) != 0;
}

TEST(ObjectArena, TheMemoryOfAnArenaThatIsGoneIsGivenBackUntilTheNextTakesIt)
{
    std::byte *first = nullptr;
    {
        ObjectArena arena;
        first = ObjectArena::Cursor(arena).allocate(64);
        std::memset(first, 0x5a, 64);
        ASSERT_TRUE(pageIsResident(first));
    }
    // A closed document's objects no longer count against the process while the block waits.
    EXPECT_FALSE(pageIsResident(first));
    ObjectArena next;
    std::byte *reused = ObjectArena::Cursor(next).allocate(64);
    ASSERT_EQ(reused, first);
    // The 0x5a is gone: the page was dropped and comes back zeroed.
    EXPECT_EQ(std::to_integer<int>(reused[0]), 0);
}

} // namespace
