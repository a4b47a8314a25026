#pragma once

#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

#include <optional>

namespace Vorn
{
namespace Controller
{
// The address of the cell of the outermost table that holds a position
// ([.., F13, T(r, c)]); none outside tables.
boost::optional<DOM::NativeNodeAddress> getCellAddressAt(RTE::CharIterator const& position);

// The cell of the outermost table at a position as the editor sees it (a
// covered cell stands for its merge's root); none outside tables.
std::optional<DOM::CellInfo> getCellInfoAt(RTE::CharIterator const& position);
} // namespace Controller
} // namespace Vorn
