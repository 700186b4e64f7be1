#include "platform/store/ObjectArena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace qw {

namespace {

constexpr std::size_t kArenaAlignment = alignof(std::max_align_t);
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
constexpr std::size_t kArenaBlockBytes = std::size_t(32) << 20;
// A cursor's first slice is small, so that the many short runs of rows a large store also has (an entity
// with a few rows spread over its keys) take little; later slices grow up to the largest.
constexpr std::size_t kFirstSliceBytes = std::size_t(4) << 10;
constexpr std::size_t kLargestSliceBytes = std::size_t(256) << 10;

// Blocks of arenas that are gone wait here for the next large store to be opened, so it need not map
// and align new ones. Their pages are given back at once: a closed document's objects must not stay
// resident (pages merely marked free would count against the process until the kernel ran short).
// Up to this many are kept.
constexpr std::size_t kSpareBlockLimit = 2;

std::size_t roundedUp(std::size_t bytes, std::size_t alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}

struct SpareArenaBlocks
{
    std::mutex mutex;
    std::vector<std::byte *> blocks; // each of kArenaBlockBytes, mapped
};

SpareArenaBlocks &spareArenaBlocks()
{
    static SpareArenaBlocks spare;
    return spare;
}

} // namespace

ObjectArena::~ObjectArena()
{
    SpareArenaBlocks &spare = spareArenaBlocks();
    const std::lock_guard<std::mutex> lock(spare.mutex);
    for (const Block &block : blocks_) {
        if (!block.mapped)
            std::free(block.start);
        else if (block.size == kArenaBlockBytes && spare.blocks.size() < kSpareBlockLimit) {
            ::madvise(block.start, block.size, MADV_DONTNEED);
            spare.blocks.push_back(block.start);
        }
        else
            ::munmap(block.start, block.size);
    }
}

std::byte *ObjectArena::Cursor::allocate(std::size_t bytes)
{
    bytes = roundedUp(std::max<std::size_t>(bytes, 1), kArenaAlignment);
    if (std::size_t(end_ - next_) < bytes) {
        sliceBytes_ = sliceBytes_ == 0 ? kFirstSliceBytes : std::min(sliceBytes_ * 4, kLargestSliceBytes);
        const std::size_t slice = std::max(sliceBytes_, bytes);
        next_ = arena_->takeSlice(slice);
        end_ = next_ + slice;
    }
    std::byte *memory = next_;
    next_ += bytes;
    return memory;
}

std::byte *ObjectArena::takeSlice(std::size_t bytes)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (std::size_t(end_ - next_) < bytes)
        addBlock(bytes);
    std::byte *slice = next_;
    next_ += bytes;
    return slice;
}

void ObjectArena::addBlock(std::size_t atLeast)
{
    const std::size_t size = roundedUp(std::max(atLeast, kArenaBlockBytes), kHugePageBytes);
    if (size == kArenaBlockBytes) {
        SpareArenaBlocks &spare = spareArenaBlocks();
        const std::lock_guard<std::mutex> lock(spare.mutex);
        if (!spare.blocks.empty()) {
            blocks_.push_back({spare.blocks.back(), size, true});
            spare.blocks.pop_back();
            next_ = blocks_.back().start;
            end_ = next_ + size;
            return;
        }
    }
    // One huge page more than needed, so the block can start on a huge-page boundary.
    const std::size_t mappedSize = size + kHugePageBytes;
    void *mapped = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        void *allocated = std::malloc(size);
        if (!allocated)
            throw std::bad_alloc();
        blocks_.push_back({static_cast<std::byte *>(allocated), size, false});
    } else {
        auto *raw = static_cast<std::byte *>(mapped);
        auto *start = reinterpret_cast<std::byte *>(roundedUp(reinterpret_cast<std::uintptr_t>(raw), kHugePageBytes));
        if (start > raw)
            ::munmap(raw, std::size_t(start - raw));
        if (const std::size_t tail = mappedSize - std::size_t(start - raw) - size; tail > 0)
            ::munmap(start + size, tail);
        // Advice only: without huge pages the block is ordinary memory.
        ::madvise(start, size, MADV_HUGEPAGE);
        blocks_.push_back({start, size, true});
    }
    next_ = blocks_.back().start;
    end_ = next_ + size;
}

} // namespace qw
