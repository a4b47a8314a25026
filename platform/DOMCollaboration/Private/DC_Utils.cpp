/*
 * Answers editing questions about a document's blocks: which name is free, whether a block is the
 * last visible one, whether a pivot table fits at a cell. These checks keep no state between calls
 * and work on what the caller passes in. Names are compared without regard to case, and only
 * tables can count as visible. Two further helpers give access to the main text and wrap blocks
 * together with tombstone storage of matching size.
 */
#include "DOMCollaboration/Public/DC_Utils.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
DOM::TextWithTombstones& getMainTextWithTombstones(DocumentAdapterWithNodeAdapter const& document)
{
    return derefPtr(document.getMainTextWithTombstones());
}

DOM::TextWithTombstones makeTextWithTombstones(DOM::BlockVector blocks)
{
    // The plane is measured before the blocks are moved on the next line; in the other order the
    // size would come from a moved-from vector.
    CollaborationUtils::TombstonesStorage tombstones(TextWithTombstonesPositionUtils::getPlaneSize(blocks));
    return DOM::TextWithTombstones(std::move(blocks), std::move(tombstones));
}

namespace UniqueNameDetails
{
namespace
{
// Works byte by byte, so a letter encoded in several bytes is not folded as one letter. Passing
// both end iterators makes names of different lengths unequal.
bool sameName(std::string const& a, std::string const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Without the casts a negative char would reach std::tolower, which is undefined for
        // negative values other than EOF.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

boost::optional<std::string> nameOf(DOM::Block const& block)
{
    if (auto const* table = cast<DOM::Table>(&block))
        return table->getName();
    return boost::none;
}

// Tries the plain name, then numbers from 2 up, keeping the suffix last. With "sheet" and "Sheet
// 2" taken, prefix "Sheet" and no suffix give "Sheet 3".
std::string getUniqueName(std::vector<std::string> const& taken, std::string const& prefix, std::string const& suffix)
{
    auto const isFree = [&taken](std::string const& candidate) {
        return std::none_of(taken.begin(), taken.end(),
                            [&candidate](std::string const& name) { return sameName(name, candidate); });
    };
    std::string candidate = prefix + suffix;
    // At most taken.size() candidates are taken, so the search ends.
    for (std::size_t number = 2; !isFree(candidate); ++number)
        candidate = prefix + " " + std::to_string(number) + suffix;
    return candidate;
}
} // namespace UniqueNameDetails

// When the name is free, returns false and leaves out untouched. The renamed block is skipped by
// address, so its present name does not count as taken; null skips no block.
bool getNewUniqueNameIfNeeded(ReadonlyVector<DOM::BlockVector> const& blocks, std::string const& name,
                              std::string& out, DOM::Block const* renamed)
{
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (&blocks[i] != renamed)
            UniqueNameDetails::addName(taken, blocks[i]);
    std::string unique = UniqueNameDetails::getUniqueName(taken, name, "");
    if (unique == name)
        return false;
    out = std::move(unique);
    return true;
}

bool isVisibleBlock(DOM::Block const& block)
{
    auto const* table = cast<DOM::Table>(&block);
    if (table == nullptr)
        return false;
    std::shared_ptr<DOM::TableProps const> const& props = table->getProps();
    // Missing props or an unset flag mean visible; only an explicit false hides a table.
    return !props || props->isVisible().value_or(true);
}

bool isLastVisibleBlock(ReadonlyVector<DOM::BlockVector> const& blocks, DOM::Block const& block)
{
    // A hidden table or a block of another kind gives false even when nothing else is visible.
    if (!isVisibleBlock(block))
        return false;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (&blocks[i] != &block && isVisibleBlock(blocks[i]))
            return false;
    return true;
}
// Only the sheet limits and other pivot tables matter here; ordinary cell contents do not prevent
// insertion.
bool canInsertPivotTable(DOM::Table const& table, unsigned long row, unsigned long column,
                         Size2D<unsigned int> const& size)
{
    using Axis = DOM::FormulaSyntaxTree::Axis;
    // A zero side counts as one cell, which also keeps height - 1 and width - 1 from wrapping.
    unsigned long const height = std::max(size.height, 1u);
    unsigned long const width = std::max(size.width, 1u);
    // The limits are the last allowed indices. Testing the position first keeps the subtraction
    // from wrapping: with a limit of 100, row 98 accepts height 3 (2 > 2 is false) but not 4.
    if (row > Axis::rowLimit || height - 1 > Axis::rowLimit - row || column > Axis::columnLimit ||
        width - 1 > Axis::columnLimit - column)
        return false;
    TableRange const wanted(row, column, row + height, column + width);
    for (auto const& entry : table.getTableIterators())
    {
        boost::optional<DOM::PivotTable> const& other = entry.cell->getPivotTable();
        // A pivot table already anchored at the wanted cell is passed over, so it does not block
        // the insertion.
        if (!other || (entry.row == row && entry.column == column))
            continue;
        unsigned long const otherHeight = std::max(other->getSize().height, 1u);
        unsigned long const otherWidth = std::max(other->getSize().width, 1u);
        if (wanted.intersects(TableRange(entry.row, entry.column, entry.row + otherHeight, entry.column + otherWidth)))
            return false;
    }
    return true;
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
