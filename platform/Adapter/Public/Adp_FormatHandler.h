#pragma once

#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/variant.hpp>

#include <map>
#include <string>
#include <utility>

namespace Vorn
{
namespace Adapter
{
// What a cell shows as its value: nothing, a number, a text, a boolean or an
// error.
using CachedCellValue = boost::variant<boost::blank, FloatNumber, std::string, bool, DOM::FormulaErrorType>;

// The values cells show. A value cell shows its own value; a formula shows
// the last result the host's calculation reported for it, and nothing before
// the first one. Results are kept by worksheet UUID and cell position.
class FormatHandler
{
public:
    FormatHandler() = default;
    FormatHandler(FormatHandler const&) = delete;
    FormatHandler& operator=(FormatHandler const&) = delete;
    virtual ~FormatHandler() = default;

    virtual CachedCellValue getValue(DOM::CellInfo const& cellInfo) const;

    void setCalculatedValue(UUID const& table, CellIndex const& cell, CachedCellValue value);

private:
    std::map<std::pair<UUID, CellIndex>, CachedCellValue> _calculated;
};
} // namespace Adapter
} // namespace Vorn
