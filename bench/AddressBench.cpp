/*
 * Times equality and hashing of a native address built from five pairs of node type and position,
 * as deep as a character inside a table cell.
 */
#include "DOM/Public/DOM_NodeAddressUtils.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Vorn::DOM;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInTable;

NativeNodeAddress deepAddress(unsigned long byte)
{
    return NodeAddressUtils::makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(3),
                                         NativeDOMNodeType::CellCollection, AddressInTable(1, 2),
                                         NativeDOMNodeType::BlockCollection, AddressInList(0),
                                         NativeDOMNodeType::RunCollection, AddressInList(2),
                                         NativeDOMNodeType::CharacterCollection, AddressInList(byte));
}

void addressComparison(benchmark::State& state)
{
    // The two addresses differ only in their last position, 5 against 6, so a comparison running
    // from the front must pass all the equal parts first.
    auto const a = deepAddress(5);
    auto const b = deepAddress(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(addressComparison);

void addressHashing(benchmark::State& state)
{
    auto const a = deepAddress(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(hash_value(a));
}
BENCHMARK(addressHashing);
} // namespace
