#pragma once

#include "Adapter/Public/Adp_FieldsCache.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/variant.hpp>

#include <map>
#include <memory>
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
// the first one; a pivot table's result cell the pivot table's value there.
// Results are kept by worksheet UUID and cell position.
class FormatHandler
{
public:
    FormatHandler() = default;
    FormatHandler(FormatHandler const&) = delete;
    FormatHandler& operator=(FormatHandler const&) = delete;
    virtual ~FormatHandler() = default;

    virtual CachedCellValue getValue(DOM::CellInfo const& cellInfo) const;
    // The conventions typed values are read in; the English ones unless the
    // host's handler says otherwise.
    virtual OfficeUtils::FormatContext const& getFormatContext() const { return OfficeUtils::FormatContext::getDefault(); }

    void setCalculatedValue(UUID const& table, CellIndex const& cell, CachedCellValue value);

private:
    std::map<std::pair<UUID, CellIndex>, CachedCellValue> _calculated;

    // The values fields show now (clipboard copies read them).
public:
    FieldsEngine::FieldsCache const& getFieldsCache() const { return _fieldsCache; }
    FieldsEngine::FieldsCache& getFieldsCache() { return _fieldsCache; }

private:
    FieldsEngine::FieldsCache _fieldsCache;
};

// The blocks that show the cell's value (FormatHandler::getValue) as text:
// one paragraph of one text run, numbers in general notation (up to 15
// significant digits), booleans as TRUE and FALSE, errors by their code; no
// blocks for a cell without a value. Made anew on each call.
std::shared_ptr<DOM::BlockVector const> getOrCreateFormattedBlocks(FormatHandler const& handler,
                                                                   DOM::CellInfo const& cellInfo);
// The same blocks, owned by the caller.
DOM::BlockVector makeFormattedBlocks(FormatHandler const& handler, DOM::CellInfo const& cellInfo);

// A value as a cell shows it; "" for nothing.
std::string toDisplayedText(CachedCellValue const& value);
} // namespace Adapter
} // namespace Vorn
