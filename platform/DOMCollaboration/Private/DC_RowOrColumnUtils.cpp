/*
 * Packs the cells of one table row or column into a type-erased RowOrColumn and gets them back
 * out. A line is held either as plain cell data or, once lines of the other axis have changed, as
 * that data plus a list of steps still to be applied. withCrossStep only appends a step; the cell
 * indices are worked out later, by resolveRowData and resolveColumnData. The steps must therefore
 * be recorded in the order they happened, and the tombstones given for resolving must be those
 * reached after the last step.
 */
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>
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
// The data is found again only by asking getSimpleDataValue for the same type. The functions below
// rely on this to tell rows from columns and plain lines from carried ones.
template <typename Style>
SharedConstPtr<CollaborationEngine::RowOrColumn> wrap(DOM::SparseData<Style> data)
{
    auto value = std::make_shared<CollaborationEngine::SimpleDataValue<DOM::SparseData<Style>>>(std::move(data));
    return SharedConstPtr<CollaborationEngine::RowOrColumn>(std::make_shared<CollaborationEngine::RowOrColumn>(
        SharedConstPtr<CollaborationEngine::DataValue>(std::move(value))));
}

template <typename Style>
SharedConstPtr<CollaborationEngine::RowOrColumn> wrap(CarriedLine<Style> line)
{
    auto value = std::make_shared<CollaborationEngine::SimpleDataValue<CarriedLine<Style>>>(std::move(line));
    return SharedConstPtr<CollaborationEngine::RowOrColumn>(std::make_shared<CollaborationEngine::RowOrColumn>(
        SharedConstPtr<CollaborationEngine::DataValue>(std::move(value))));
}

// Plain data becomes a carried line with its first step; a carried line gets the step at the end
// of its list. None means the line holds data of another Style.
template <typename Style>
boost::optional<SharedConstPtr<CollaborationEngine::RowOrColumn>> carriedFurther(CollaborationEngine::RowOrColumn const& line,
                                                                CrossStep step)
{
    using CollaborationEngine::getSimpleDataValue;
    if (auto const* plain = getSimpleDataValue<DOM::SparseData<Style>>(line.getData()))
        return wrap(CarriedLine<Style>{*plain, {step}});
    if (auto const* carried = getSimpleDataValue<CarriedLine<Style>>(line.getData()))
    {
        // The step goes onto a copy, because the given line is const and may have other holders.
        CarriedLine<Style> further = *carried;
        further.steps.push_back(step);
        return wrap(std::move(further));
    }
    return boost::none;
}

// The slots of the other axis, removed or live, walked back through the
// steps from how they stand now; each step gives the live index where it
// added or took a line. The cells then follow the steps forwards.
template <typename Style>
boost::optional<DOM::SparseData<Style>> resolve(CollaborationEngine::RowOrColumn const& line,
                                                CollaborationUtils::TombstonesStorage const& crossSlots)
{
    using CollaborationEngine::getSimpleDataValue;
    if (auto const* plain = getSimpleDataValue<DOM::SparseData<Style>>(line.getData()))
        return *plain;
    auto const* carried = getSimpleDataValue<CarriedLine<Style>>(line.getData());
    if (carried == nullptr)
        return boost::none;
    std::vector<bool> removed(crossSlots.getTotalCount());
    for (unsigned long slot = 0; slot < removed.size(); ++slot)
        removed[slot] = crossSlots.isRemoved(CollaborationUtils::IndexIncludingTombstones(slot));
    auto const liveBefore = [&removed](unsigned long slot) {
        return static_cast<unsigned long>(
            std::count(removed.begin(), removed.begin() + static_cast<std::ptrdiff_t>(slot), false));
    };
    // The live index of each step and whether it added a line (+1), took
    // one (-1) or neither (0).
    std::vector<std::pair<unsigned long, int>> effects(carried->steps.size());
    // Last step first, since a slot number holds only for the state around its own step. With
    // slots live, removed, live and the one step Removed at slot 1, that slot turns live again and
    // the effect is {1, -1}.
    for (std::size_t i = carried->steps.size(); i-- > 0;)
    {
        CrossStep const& step = carried->steps[i];
        // Clamped so that the iterator can be formed before the range check; a slot beyond the end
        // returns before it is used.
        auto const at = removed.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(step.slot, removed.size()));
        bool const erased = step.change == CrossChange::ErasedLive || step.change == CrossChange::ErasedRemoved;
        // An erased slot is no longer in the list, so undoing it may insert at the very end. The
        // other changes name a slot that must still be there.
        if (erased ? step.slot > removed.size() : step.slot >= removed.size())
            return boost::none;
        switch (step.change)
        {
        case CrossChange::Inserted:
        case CrossChange::Revived:
            if (removed[step.slot])
                return boost::none;
            effects[i] = {liveBefore(step.slot), 1};
            // Inserted made the slot, so undoing it drops the slot; Revived only woke a tombstone,
            // so the slot stays and is removed again.
            if (step.change == CrossChange::Inserted)
                removed.erase(at);
            else
                removed[step.slot] = true;
            break;
        // No live index changes, so the cells are left alone, but the slot must still go for the
        // earlier steps' slot numbers to fit.
        case CrossChange::InsertedRemoved:
            if (!removed[step.slot])
                return boost::none;
            effects[i] = {0, 0};
            removed.erase(at);
            break;
        case CrossChange::Removed:
            if (!removed[step.slot])
                return boost::none;
            removed[step.slot] = false;
            effects[i] = {liveBefore(step.slot), -1};
            break;
        case CrossChange::ErasedLive:
            removed.insert(at, false);
            effects[i] = {liveBefore(step.slot), -1};
            break;
        case CrossChange::ErasedRemoved:
            removed.insert(at, true);
            effects[i] = {0, 0};
            break;
        }
    }
    DOM::SparseData<Style> data = carried->data;
    auto& cells = data.getCells();
    for (auto const& effect : effects)
    {
        if (effect.second == 0)
            continue;
        // This has to come before the shift, which moves the next cell down onto the same index.
        // Cells 1, 2, 4 with a line taken at 2 become 1, 3.
        if (effect.second < 0)
            cells.erase(std::remove_if(cells.begin(), cells.end(),
                                       [&effect](auto const& cell) { return cell.first == effect.first; }),
                        cells.end());
        // An added line also pushes up the cell at its own index: cells 1, 2, 4 with a line added
        // at 2 become 1, 3, 5. The cells stay in ascending order.
        for (auto& cell : cells)
            if (cell.first > effect.first || (effect.second > 0 && cell.first == effect.first))
                cell.first = effect.second > 0 ? cell.first + 1 : cell.first - 1;
    }
    return data;
}
} // namespace

// The line does not say which axis it belongs to, so rows are tried first and then columns; none
// means it holds neither.
boost::optional<SharedConstPtr<CollaborationEngine::RowOrColumn>> withCrossStep(CollaborationEngine::RowOrColumn const& line,
                                                                                CrossStep step)
{
    if (auto rows = carriedFurther<DOM::RowStyle>(line, step))
        return rows;
    return carriedFurther<DOM::ColumnStyle>(line, step);
}

// None when the line holds no row data, or when its steps do not fit the given columns.
boost::optional<DOM::RowData> resolveRowData(CollaborationEngine::RowOrColumn const& row,
                                             CollaborationUtils::TombstonesStorage const& columns)
{
    return resolve<DOM::RowStyle>(row, columns);
}

boost::optional<DOM::ColumnData> resolveColumnData(CollaborationEngine::RowOrColumn const& column,
                                                   CollaborationUtils::TombstonesStorage const& rows)
{
    return resolve<DOM::ColumnStyle>(column, rows);
}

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

// Null for a carried row as well: its cell indices are not up to date until resolveRowData has
// applied the steps.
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
