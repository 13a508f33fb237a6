#pragma once
// Memory mapped from the system for the large buffers of a folder's listing. They are
// filled on one thread and freed on another, and the allocator keeps what a thread
// freed for that thread's own use; mapped memory goes back to the system as soon as it
// is freed, whichever thread frees it.
#include <sys/mman.h>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// An allocator for containers that maps what is large and leaves the rest to the usual
// allocator.
template <typename T>
struct MappedAllocator {
    using value_type = T;
    static constexpr std::size_t kLarge = 64 * 1024;

    MappedAllocator() = default;
    template <typename U>
    MappedAllocator(const MappedAllocator<U>&)
    {
    }

    T* allocate(std::size_t n)
    {
        if (n * sizeof(T) < kLarge)
            return std::allocator<T>().allocate(n);
        void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n * sizeof(T) < kLarge)
            std::allocator<T>().deallocate(p, n);
        else
            munmap(p, n * sizeof(T));
    }
    template <typename U>
    bool operator==(const MappedAllocator<U>&) const
    {
        return true;
    }
};

template <typename T>
using MappedVector = std::vector<T, MappedAllocator<T>>;

// Storage that only grows, in mapped blocks. What is written never moves, so another
// thread may read what it was handed without a lock, and growing copies nothing.

template <typename T, std::size_t kPerBlock>
class Blocks {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr std::size_t kMaxBlocks = 4096;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks()
    {
        for (T* block : blocks_)
            if (block)
                munmap(block, kBytes);
    }

    // Room for count items side by side at the end, in a block of its own when the
    // current one has too little left: the index of the first, npos when all is used.
    std::size_t Extend(std::size_t count)
    {
        std::size_t at = size_;
        if (count > kPerBlock)
            return npos;
        if (at % kPerBlock + count > kPerBlock)
            at += kPerBlock - at % kPerBlock;
        std::size_t last = (at + count - 1) / kPerBlock;
        if (last >= kMaxBlocks)
            return npos;
        if (!blocks_[last]) {
            void* block = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            blocks_[last] = static_cast<T*>(block);
        }
        size_ = at + count;
        return at;
    }

    T& operator[](std::size_t i) { return blocks_[i / kPerBlock][i % kPerBlock]; }
    const T& operator[](std::size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }
    T* At(std::size_t i) { return &(*this)[i]; }
    const T* At(std::size_t i) const { return &(*this)[i]; }

private:
    static constexpr std::size_t kBytes = kPerBlock * sizeof(T);
    std::array<T*, kMaxBlocks> blocks_{};
    std::size_t size_ = 0;
};
