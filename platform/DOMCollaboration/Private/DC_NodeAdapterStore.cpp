#include "DOMCollaboration/Public/DC_NodeAdapterStore.h"

#include <cstdint>
#include <new>

// Address sanitizer builds take every adapter from the heap, so that a use
// after free of an adapter is still found.
#if defined(__SANITIZE_ADDRESS__)
#define VORN_DC_ADAPTER_STORE_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_DC_ADAPTER_STORE_OFF 1
#endif
#endif

namespace Vorn
{
namespace DOMCollaboration
{
namespace NodeAdapterStore
{
#ifndef VORN_DC_ADAPTER_STORE_OFF
namespace
{
constexpr std::size_t Granule = 16;
// Blocks up to 16 * SizeClasses bytes are kept; larger ones come and go
// through the heap.
constexpr std::size_t SizeClasses = 12;
// Per size class and thread, so that a burst of adapters does not stay
// allocated for the thread's lifetime.
constexpr std::uint32_t MaxKept = 512;

struct FreeBlock
{
    FreeBlock* next;
};

// Trivially destructible, so that it stays usable while the thread ends;
// once closed, blocks go back to the heap.
struct Lists
{
    FreeBlock* heads[SizeClasses];
    std::uint32_t counts[SizeClasses];
    bool closed;
};

thread_local Lists lists{};

void releaseAll()
{
    for (std::size_t sizeClass = 0; sizeClass < SizeClasses; ++sizeClass)
    {
        while (FreeBlock* block = lists.heads[sizeClass])
        {
            lists.heads[sizeClass] = block->next;
            ::operator delete(block);
        }
        lists.counts[sizeClass] = 0;
    }
}

// Hands the kept blocks back to the heap when the thread ends.
struct Closer
{
    ~Closer()
    {
        releaseAll();
        lists.closed = true;
    }
};

thread_local Closer closer;

std::size_t sizeClassOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / Granule;
}
} // namespace
#endif

void* allocate(std::size_t size)
{
#ifndef VORN_DC_ADAPTER_STORE_OFF
    std::size_t const sizeClass = sizeClassOf(size);
    if (sizeClass < SizeClasses && !lists.closed)
    {
        if (FreeBlock* block = lists.heads[sizeClass])
        {
            lists.heads[sizeClass] = block->next;
            --lists.counts[sizeClass];
            return block;
        }
        // The first block of the thread registers the closer.
        static_cast<void>(&closer);
        return ::operator new((sizeClass + 1) * Granule);
    }
#endif
    return ::operator new(size);
}

void deallocate(void* block, std::size_t size) noexcept
{
#ifndef VORN_DC_ADAPTER_STORE_OFF
    std::size_t const sizeClass = sizeClassOf(size);
    if (block != nullptr && sizeClass < SizeClasses && !lists.closed && lists.counts[sizeClass] < MaxKept)
    {
        auto* const freeBlock = ::new (block) FreeBlock{lists.heads[sizeClass]};
        lists.heads[sizeClass] = freeBlock;
        ++lists.counts[sizeClass];
        return;
    }
#else
    static_cast<void>(size);
#endif
    ::operator delete(block);
}

std::size_t getKeptBlocks()
{
    std::size_t kept = 0;
#ifndef VORN_DC_ADAPTER_STORE_OFF
    for (std::uint32_t const count : lists.counts)
        kept += count;
#endif
    return kept;
}
bool isReusing()
{
#ifndef VORN_DC_ADAPTER_STORE_OFF
    return true;
#else
    return false;
#endif
}
} // namespace NodeAdapterStore
} // namespace DOMCollaboration
} // namespace Vorn
