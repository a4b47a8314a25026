/*
 * Replaces the global allocation operators so that each replaced new adds one to a shared atomic
 * counter before asking malloc or aligned_alloc for memory. Each delete here ends in free, which
 * accepts memory from both. Freeing leaves the counter alone, so it tells how many requests were
 * made, not how many blocks are live.
 */
#include "trace/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> allocations{0};

void* allocate(std::size_t size)
{
    // Relaxed order is enough: only the sum matters, and no other data is published through it.
    // Failed requests count too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here.
    if (void* pointer = std::malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t const align = static_cast<std::size_t>(alignment);
    // Rounds the size up to a multiple of the alignment: 20 bytes at 16 become 32.
    if (void* pointer = std::aligned_alloc(align, (size + align - 1) / align * align))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

namespace VornTrace
{
std::size_t allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}
} // namespace VornTrace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    // An exception leaving a noexcept function would end the program.
    try
    {
        return allocate(size);
    }
    catch (std::bad_alloc const&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return operator new(size, std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void operator delete(void* pointer) noexcept
{
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept
{
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    std::free(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept
{
    std::free(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept
{
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(pointer);
}
