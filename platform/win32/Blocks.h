#pragma once
// Storage that only grows, in blocks mapped from the system one at a time. What is
// written never moves, so another thread may read what it was handed without a lock;
// growing copies nothing; and every block goes back to the system with the storage,
// whichever thread had it, where memory freed through the allocator might stay with
// the process.
#include <sys/mman.h>
#include <array>
#include <cstddef>
#include <new>
#include <type_traits>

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
