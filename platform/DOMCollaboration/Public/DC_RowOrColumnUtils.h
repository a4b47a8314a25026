#pragma once

#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Ptr/CheckedPtr.h"

#include <boost/optional.hpp>

#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
// A line's cells are keyed by the live lines of the other axis as they
// stood when the line was made. Once the line has been carried past changes
// of that axis, it holds those changes too, each by its slot in the table
// as that change left it; the executor works out from the table it applies
// to where the cells now go. Erasures and removals name only lines that
// were live (an erasure of a removed slot has a kind of its own), so each
// step changes a known number of live lines.
enum class CrossChange
{
    Inserted,        // a new live line
    InsertedRemoved, // a removed slot put back
    Revived,         // a removed line made live again
    Removed,         // a live line marked as removed
    ErasedLive,      // a live line erased
    ErasedRemoved,   // a removed slot erased
};

struct CrossStep
{
    unsigned long slot;
    CrossChange change;

    friend bool operator==(CrossStep const& a, CrossStep const& b)
    {
        return a.slot == b.slot && a.change == b.change;
    }
};

template <typename Style>
struct CarriedLine
{
    DOM::SparseData<Style> data;
    std::vector<CrossStep> steps;
};

template <typename Style>
CarriedLine<Style> cloneDataValue(CarriedLine<Style> const& line)
{
    return line;
}

template <typename Style>
bool areDataValuesEqual(CarriedLine<Style> const& a, CarriedLine<Style> const& b)
{
    return a.data == b.data && a.steps == b.steps;
}

namespace Utils
{
// The line carried past one more change of the other axis; none when it
// holds data of a kind we do not know.
boost::optional<SharedConstPtr<CollaborationEngine::RowOrColumn>> withCrossStep(CollaborationEngine::RowOrColumn const& line,
                                                                                CrossStep step);

// The data of a row or column with its cells keyed by the live lines of the
// other axis as the slots now stand (the column slots for a row, the row
// slots for a column); none when it holds another kind of value or changes
// that do not fit the slots.
boost::optional<DOM::RowData> resolveRowData(CollaborationEngine::RowOrColumn const& row,
                                             CollaborationUtils::TombstonesStorage const& columns);
boost::optional<DOM::ColumnData> resolveColumnData(CollaborationEngine::RowOrColumn const& column,
                                                   CollaborationUtils::TombstonesStorage const& rows);

// The row or column an insertion operation carries into the table: the
// data, consumed, as a SimpleDataValue. Its cells must lie within the
// table's live columns (of a row) or rows (of a column).
SharedConstPtr<CollaborationEngine::RowOrColumn> makeRowOrColumn(DOM::Table const& table, DOM::RowData row);
SharedConstPtr<CollaborationEngine::RowOrColumn> makeRowOrColumn(DOM::Table const& table, DOM::ColumnData column);

// The data a row or column of an operation holds; null when it holds
// another kind of value (an operation from a peer that is not ours).
DOM::RowData const* getRowData(CollaborationEngine::RowOrColumn const& row);
DOM::ColumnData const* getColumnData(CollaborationEngine::RowOrColumn const& column);

// Whether the cells of the data are ascending and below the count (of
// live columns for a row, of live rows for a column).
template <typename Style>
bool areCellsWithin(DOM::SparseData<Style> const& data, unsigned long count)
{
    auto const& cells = data.getCells();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].first >= count || (i > 0 && cells[i - 1].first >= cells[i].first))
            return false;
    return true;
}
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
