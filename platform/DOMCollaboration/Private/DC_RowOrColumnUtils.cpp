#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "Utils/Public/Assert/Assert.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
namespace
{
template <typename Style>
SharedConstPtr<CollaborationEngine::RowOrColumn> wrap(DOM::SparseData<Style> data)
{
    auto value = std::make_shared<CollaborationEngine::SimpleDataValue<DOM::SparseData<Style>>>(std::move(data));
    return SharedConstPtr<CollaborationEngine::RowOrColumn>(std::make_shared<CollaborationEngine::RowOrColumn>(
        SharedConstPtr<CollaborationEngine::DataValue>(std::move(value))));
}
} // namespace

SharedConstPtr<CollaborationEngine::RowOrColumn> makeRowOrColumn(DOM::Table const& table, DOM::RowData row)
{
    VORN_ASSERT_MSG(areCellsWithin(row, table.getLiveColsCount().get()),
                    "The row's cells must be ascending and within the table's columns");
    return wrap(std::move(row));
}

SharedConstPtr<CollaborationEngine::RowOrColumn> makeRowOrColumn(DOM::Table const& table, DOM::ColumnData column)
{
    VORN_ASSERT_MSG(areCellsWithin(column, table.getLiveRowsCount().get()),
                    "The column's cells must be ascending and within the table's rows");
    return wrap(std::move(column));
}

DOM::RowData const* getRowData(CollaborationEngine::RowOrColumn const& row)
{
    return CollaborationEngine::getSimpleDataValue<DOM::RowData>(row.getData());
}

DOM::ColumnData const* getColumnData(CollaborationEngine::RowOrColumn const& column)
{
    return CollaborationEngine::getSimpleDataValue<DOM::ColumnData>(column.getData());
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
