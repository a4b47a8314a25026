#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/ReadonlyVector.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;

namespace Utils
{
// The main text of the document (in a workbook: the worksheets), whose
// tombstones number its blocks; "plainPtr" for an adapter without one.
DOM::TextWithTombstones& getMainTextWithTombstones(DocumentAdapterWithNodeAdapter const& document);

// A text of the blocks whose tombstones count every element of their plane
// as live: how a new text body starts.
DOM::TextWithTombstones makeTextWithTombstones(DOM::BlockVector blocks);

namespace UniqueNameDetails
{
// The user-defined name of a named item; none for an item without one (a
// built-in style, a block that is not a table).
inline boost::optional<std::string> nameOf(std::string const& name)
{
    return name;
}
inline boost::optional<std::string> nameOf(DOM::StyleName const& name)
{
    if (auto const* own = boost::get<std::string>(&name))
        return *own;
    return boost::none;
}
boost::optional<std::string> nameOf(DOM::Block const& block);
inline boost::optional<std::string> nameOf(std::unique_ptr<DOM::Block> const& block)
{
    return block ? nameOf(*block) : boost::none;
}
template <typename Item>
auto nameOf(Item const& item) -> decltype(nameOf(item.getName()))
{
    return nameOf(item.getName());
}
template <typename Key, typename Item>
boost::optional<std::string> nameOf(std::pair<Key const, Item> const& entry)
{
    return nameOf(entry.second);
}

std::string getUniqueName(std::vector<std::string> const& taken, std::string const& prefix,
                          std::string const& suffix);

template <typename Item>
void addName(std::vector<std::string>& taken, Item const& item)
{
    if (auto name = nameOf(item))
        taken.push_back(std::move(*name));
}
} // namespace UniqueNameDetails

// A name that none of the named items (styles of a collection, worksheets,
// ...) has: prefix + suffix when it is free, else prefix + " " + n + suffix
// for the smallest n from 2 on that is free. Names are compared ignoring the
// case of ASCII letters, as users read them; items without a name of their
// own (built-in styles) take none.
template <typename Items>
std::string getUniqueName(Items const& items, std::string const& prefix, std::string const& suffix)
{
    std::vector<std::string> taken;
    for (auto const& item : items)
        UniqueNameDetails::addName(taken, item);
    return UniqueNameDetails::getUniqueName(taken, prefix, suffix);
}

// The same over a read-only view (a workbook's worksheets).
template <typename Vector, typename Functor>
std::string getUniqueName(ReadonlyVector<Vector, Functor> const& items, std::string const& prefix,
                          std::string const& suffix)
{
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < items.size(); ++i)
        UniqueNameDetails::addName(taken, items[i]);
    return UniqueNameDetails::getUniqueName(taken, prefix, suffix);
}

// When another of the blocks (a sibling table, a worksheet) has the name,
// under the comparison of getUniqueName, out receives the name made unique
// as getUniqueName makes it and the answer is true; otherwise out is left
// alone. The block being renamed, when given, does not count, so that a
// table may change the case of its own name.
bool getNewUniqueNameIfNeeded(ReadonlyVector<DOM::BlockVector> const& blocks, std::string const& name,
                              std::string& out, DOM::Block const* renamed = nullptr);

// A worksheet is visible without table props or when they do not hide it;
// a block that is no table is never visible.
bool isVisibleBlock(DOM::Block const& block);
// Whether the block is visible and no other block of the list is: the last
// sheet a user could still see.
bool isLastVisibleBlock(ReadonlyVector<DOM::BlockVector> const& blocks, DOM::Block const& block);

// Whether a pivot result of the size (width in columns, height in rows) may
// stand at the anchor: it stays within the rows and columns a sheet may have
// and meets the result of no pivot table anchored elsewhere in the table.
// The anchor itself always belongs to the result, so an empty size counts
// as one cell.
bool canInsertPivotTable(DOM::Table const& table, unsigned long row, unsigned long column,
                         Size2D<unsigned int> const& size);
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
