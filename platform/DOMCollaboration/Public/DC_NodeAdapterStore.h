#pragma once

#include <cstddef>

// Storage of node adapters. A walk opens one adapter per address item and
// drops it again, many times per keystroke; the blocks of dropped adapters
// are kept per thread by size and handed to the next adapter of that size,
// so walking costs no allocation once the thread has walked before. A block
// may be dropped on another thread than the one that took it: it then joins
// that thread's blocks.
namespace Vorn
{
namespace DOMCollaboration
{
namespace NodeAdapterStore
{
void* allocate(std::size_t size);
void deallocate(void* block, std::size_t size) noexcept;

// Blocks this thread keeps for reuse, of all sizes.
std::size_t getKeptBlocks();
// False in builds that take every adapter from the heap (address sanitizer).
bool isReusing();
} // namespace NodeAdapterStore
} // namespace DOMCollaboration
} // namespace Vorn
