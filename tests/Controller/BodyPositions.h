#pragma once

// Editor positions in the body of a text document, made directly from the
// block list: in a cell of a top-level table (also one without a cell
// object), or in a run of a top-level paragraph.

#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "DOM/Public/DOM_Table.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace VornTest
{
inline Vorn::RTE::CharIterator bodyPosition(Vorn::DOM::BlockVector const& body, std::uint64_t block,
                                            std::uint64_t run = 0, std::uint64_t byte = 0)
{
    using namespace Vorn::Adapter;
    return Vorn::RTE::CharIterator(std::make_shared<BodyBlocksEditorIteratorImpl const>(
        BlocksCharIteratorImpl(block, BlockList(body), {}, run, byte, {})));
}

inline Vorn::RTE::CharIterator bodyCellPosition(Vorn::DOM::BlockVector const& body, std::uint64_t tableBlock,
                                                unsigned long row, unsigned long column)
{
    using namespace Vorn::Adapter;
    auto const& table = dynamic_cast<Vorn::DOM::Table const&>(*body.at(tableBlock));
    NestedBlocksEntries nested;
    nested.emplace_back(TableCellIteratorImpl<true>(table, row, column), 0);
    return Vorn::RTE::CharIterator(std::make_shared<BodyBlocksEditorIteratorImpl const>(
        BlocksCharIteratorImpl(tableBlock, BlockList(body), std::move(nested), 0, 0, {})));
}
} // namespace VornTest
