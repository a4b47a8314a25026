/*
 * Turns one border set for a rectangular table range into cell style updates. The range is cut
 * into up to nine disjoint regions (corners, edge strips, interior), and each region's cells
 * receive the outer or inside lines that fall on their own four sides. The cells just outside the
 * range are then given the matching line on the side they share with it. Updates for unmerged
 * cells go straight to the sink, while those for merged areas wait in a cache shared by both
 * passes and are emitted last. The regions must therefore run before the neighbours, because the
 * first entry for a merged area stands.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using Line = DOM::BordersProps::Line;
using CellCollectionAdapter =
    DOMCollaboration::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;

// The border set of one region: its four edges and both diagonals; the
// lines between cells stay unset.
std::shared_ptr<DOM::BordersProps const> makeBordersProps(Line left, Line top, Line right, Line bottom,
                                                          Line diagonalDown, Line diagonalUp)
{
    auto borders = std::make_shared<DOM::BordersProps>();
    borders->setLeft(std::move(left));
    borders->setTop(std::move(top));
    borders->setRight(std::move(right));
    borders->setBottom(std::move(bottom));
    borders->setDiagonalDown(std::move(diagonalDown));
    borders->setDiagonalUp(std::move(diagonalUp));
    return borders;
}

// End row and end column are exclusive: a range with rows 1 to 3 holds rows 1 and 2, not row 3.
bool contains(TableRange const& range, CellIndex const& cell)
{
    return range.getBeginRow() <= cell.row && cell.row < range.getEndRow() && range.getBeginColumn() <= cell.column &&
           cell.column < range.getEndColumn();
}

// The sides an update lays over a cell's current borders.
std::shared_ptr<DOM::BordersProps const> updatedBorders(std::shared_ptr<DOM::BordersProps const> current,
                                                        ActionTranslator::BordersUpdate const& update)
{
    switch (update.type)
    {
    // Override starts from the current borders, through this function's own copy of the pointer;
    // Replace ignores them and hands back the update's set.
    case PropertyUpdateType::Override: DOM::override(current, update.value); return current;
    case PropertyUpdateType::Replace: return update.value;
    }
    ActionTranslator::getUpdatedStyleInvalidPropsHolder();
}

// The named styles cells resolve against; a bare block list has none.
DOM::Styles const& documentStyles(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    // Static because the function returns a reference, which has to outlive the call.
    static DOM::Styles const none;
    auto const* document = dynamic_cast<DOMCollaboration::DocumentAdapter const*>(&adapter);
    return document != nullptr ? document->getDocument().getStyles() : none;
}

// A region and how its four edges are drawn.
struct Region
{
    // Carves the region out of the full range. Call it only when applies is true, since several of
    // these functions assert a minimum size.
    TableRange (*subRange)(TableRange const&);
    bool applies;
    // The four lines go to every cell of the region, not to the region's outline, so an interior
    // cell gets inside lines on all its sides.
    Line left;
    Line top;
    Line right;
    Line bottom;
};
} // namespace

// Rows 2 to 5 and columns 1 to 4 give rows 2 to 3 and columns 1 to 2, which is the single cell (2,
// 1).
TableRange ActionTranslator::getTopLeftCellRange(TableRange const& range)
{
    return TableRange(range.getBeginRow(), range.getBeginColumn(), range.getBeginRow() + 1,
                      range.getBeginColumn() + 1);
}

// The end column is exclusive, so the last column is the end minus one. In a one-column range this
// is the same cell as the top left one.
TableRange ActionTranslator::getTopRightCellRange(TableRange const& range)
{
    return TableRange(range.getBeginRow(), range.getEndColumn() - 1, range.getBeginRow() + 1, range.getEndColumn());
}

TableRange ActionTranslator::getBottomLeftCellRange(TableRange const& range)
{
    return TableRange(range.getEndRow() - 1, range.getBeginColumn(), range.getEndRow(), range.getBeginColumn() + 1);
}

TableRange ActionTranslator::getBottomRightCellRange(TableRange const& range)
{
    return TableRange(range.getEndRow() - 1, range.getEndColumn() - 1, range.getEndRow(), range.getEndColumn());
}

TableRange ActionTranslator::getTopRowInnerRange(TableRange const& range)
{
    // Both corner columns are cut off: columns 1 to 5 leave 2 to 4. With two columns, begin and
    // end would meet and the range would be empty.
    VORN_ASSERT(range.getColumnCount() > 2);
    return TableRange(range.getBeginRow(), range.getBeginColumn() + 1, range.getBeginRow() + 1,
                      range.getEndColumn() - 1);
}

TableRange ActionTranslator::getBottomRowInnerRange(TableRange const& range)
{
    VORN_ASSERT(range.getColumnCount() > 2);
    return TableRange(range.getEndRow() - 1, range.getBeginColumn() + 1, range.getEndRow(), range.getEndColumn() - 1);
}

TableRange ActionTranslator::getLeftColumnInnerRange(TableRange const& range)
{
    // The corner rows belong to the corner regions, so at least three rows are needed for anything
    // to remain between them.
    VORN_ASSERT(range.getRowCount() > 2);
    return TableRange(range.getBeginRow() + 1, range.getBeginColumn(), range.getEndRow() - 1,
                      range.getBeginColumn() + 1);
}

TableRange ActionTranslator::getRightColumnInnerRange(TableRange const& range)
{
    VORN_ASSERT(range.getRowCount() > 2);
    return TableRange(range.getBeginRow() + 1, range.getEndColumn() - 1, range.getEndRow() - 1, range.getEndColumn());
}

// What is left once the outer ring of cells is removed: a 3 by 3 range leaves one cell, a 4 by 5
// range leaves 2 by 3.
TableRange ActionTranslator::getInnerRange(TableRange const& range)
{
    VORN_ASSERT(range.getRowCount() > 2);
    VORN_ASSERT(range.getColumnCount() > 2);
    return TableRange(range.getBeginRow() + 1, range.getBeginColumn() + 1, range.getEndRow() - 1,
                      range.getEndColumn() - 1);
}

TableRange ActionTranslator::getColumnLeftRange(TableRange const& range)
{
    // Column 0 has nothing to its left, so the caller has to check before asking.
    VORN_ASSERT(range.getBeginColumn() > 0u);
    return TableRange(range.getBeginRow(), range.getBeginColumn() - 1, range.getEndRow(), range.getBeginColumn());
}

// The exclusive end column is itself the index of the next column. The table's width is unknown
// here, so the caller checks that the column exists.
TableRange ActionTranslator::getColumnRightRange(TableRange const& range)
{
    return TableRange(range.getBeginRow(), range.getEndColumn(), range.getEndRow(), range.getEndColumn() + 1);
}

TableRange ActionTranslator::getRowAboveRange(TableRange const& range)
{
    VORN_ASSERT(range.getBeginRow() > 0u);
    return TableRange(range.getBeginRow() - 1, range.getBeginColumn(), range.getBeginRow(), range.getEndColumn());
}

TableRange ActionTranslator::getRowBelowRange(TableRange const& range)
{
    return TableRange(range.getEndRow(), range.getBeginColumn(), range.getEndRow() + 1, range.getEndColumn());
}

void ActionTranslator::setTableBorders(NativeAddress const& address, TableRange const& range,
                                       std::shared_ptr<DOM::BordersProps> const& borders)
{
    executeOperationsAndKeepEditingStateForRedo(createSetTableBordersOpGenerators(address, range, borders));
}

// Builds the operations without running them. A null border set gives an empty list, though the
// address must still be valid because the table is looked up first.
OperationGenerators ActionTranslator::createSetTableBordersOpGenerators(NativeAddress const& address,
                                                                        TableRange const& range,
                                                                        std::shared_ptr<DOM::BordersProps> const& borders)
{
    DocumentAdapter const& adapter = *getAdapter();
    VORN_ASSERT(!address.isEmpty());
    DOM::Table const& table =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<CellCollectionAdapter>(adapter, address).getTable();
    StoreToVectorOperationGeneratorsSink sink;
    // No border set asks for nothing.
    if (!borders)
        return sink.takeOperationGenerators();
    // Shared by all regions and the neighbour pass, so a merged area reached several times still
    // ends up with one update.
    CellStyleCache cache;

    Line const& L = borders->getLeft();
    Line const& T = borders->getTop();
    Line const& Rt = borders->getRight();
    Line const& B = borders->getBottom();
    Line const& H = borders->getHorizontal();
    Line const& V = borders->getVertical();
    Line const& Dd = borders->getDiagonalDown();
    Line const& Du = borders->getDiagonalUp();
    unsigned long const R = range.getRowCount();
    unsigned long const C = range.getColumnCount();
    // Right side of the cells in the first column: an inside line if another column follows, the
    // outer right line if the range is one column wide. The next line does the same for the bottom
    // of the first row.
    Line const& lastColumnRight = C > 1 ? V : Rt;
    Line const& firstRowBottom = R > 1 ? H : B;

    // The conditions make the regions cover each cell exactly once: a 1 by 1 range uses only the
    // first, 2 by 3 uses the corners and the two inner row strips, and 3 by 3 uses all nine. An
    // inside line is set from both sides, as the right of one cell and the left of the next. Order
    // matters for merged areas: in a 1 by 3 range with the last two columns merged, the top right
    // entry comes before the inner strip, so the area gets the outer right line.
    Region regions[] = {
        {&getTopLeftCellRange, true, L, T, lastColumnRight, firstRowBottom},
        {&getTopRightCellRange, C > 1, V, T, Rt, firstRowBottom},
        {&getTopRowInnerRange, C > 2, V, T, V, firstRowBottom},
        {&getBottomLeftCellRange, R > 1, L, H, lastColumnRight, B},
        {&getBottomRightCellRange, R > 1 && C > 1, V, H, Rt, B},
        {&getBottomRowInnerRange, R > 1 && C > 2, V, H, V, B},
        {&getLeftColumnInnerRange, R > 2, L, H, lastColumnRight, H},
        {&getRightColumnInnerRange, R > 2 && C > 1, V, H, Rt, H},
        {&getInnerRange, R > 2 && C > 2, V, H, V, H},
    };
    // A range that is exactly one merged cell takes the outer edges at once.
    DOM::Cell const* corner = table.getCell(range.getBeginRow(), range.getBeginColumn());
    if (corner != nullptr && corner->getMergeProps().isMerged() && corner->getMergeProps().getRowSpan() == R &&
        corner->getMergeProps().getColumnSpan() == C)
    {
        // Index 0 must stay the top left region, the one that holds the corner cell. Without this,
        // a merged cell of 2 by 2 would get the inside lines V and H on its right and bottom.
        regions[0].right = Rt;
        regions[0].bottom = B;
    }
    for (Region const& region : regions)
    {
        if (!region.applies)
            continue;
        auto subRange = region.subRange;
        addSetBordersRangeOpGenerators(
            table, address, range, sink, cache, makeCallableRef<TableRange(TableRange const&)>(subRange),
            BordersUpdate{makeBordersProps(region.left, region.top, region.right, region.bottom, Dd, Du),
                          PropertyUpdateType::Override},
            false);
    }
    // Runs after the regions so that a merged area rooted in the range but reaching past its edge
    // keeps the style its region gave it.
    addSetNeighboursBordersOpGenerators(table, address, range, sink, cache, L, T, Rt, B);
    // Entries are not const because their styles are moved out; the cache is not used again.
    for (CellStyleCacheElement& entry : cache)
        OperationsFactory::addUpdateCellStyleOpGenerators(entry.address, entry.oldStyle,
                                                          createSharedCellStyle(std::move(entry.newStyle)), sink);
    return sink.takeOperationGenerators();
}

// Applies one border update to the cells of a sub-range, for both regions and neighbour strips.
// Unmerged cells produce an operation at once; merged ones only add a cache entry, which the
// caller must flush.
void ActionTranslator::addSetBordersRangeOpGenerators(DOM::Table const& table, NativeAddress const& address,
                                                      TableRange const& range, OperationGeneratorsSink& sink,
                                                      CellStyleCache& cache, SubRangeFunction const& subRange,
                                                      BordersUpdate const& update, bool onlyWhereBordersExist)
{
    DOM::Styles const& styles = documentStyles(*getAdapter());
    TableRange const cells = subRange(range);
    // Regions lie in the range and reach merged areas only when their roots
    // do too; neighbours lie outside and reach them wherever their roots lie.
    bool const inRange = cells.intersects(range);
    auto iterators = table.getRangeLogicalIterators(cells);
    for (auto it = iterators.first; it != iterators.second; ++it)
    {
        DOM::CellInfo const info = it.getCellInfo();
        if (info.getPivotRoot())
            continue;
        // Set for neighbour strips only, so a cell outside the range that has no borders does not
        // gain one. The test uses resolved properties of the visited cell, before any redirection
        // to a merged root.
        if (onlyWhereBordersExist)
        {
            auto const props = Adapter::resolveCellProps(info, styles);
            if (!props || !props->getBorders())
                continue;
        }
        // A cell inside a merged area is swapped for the area's root, and the style is read from
        // and written to that root.
        CellIndex target = info.getCellIndex();
        auto const root = table.getMergedCellRoot(target.row, target.column);
        if (root)
            target = *root;
        // With a range starting at column 2 and a merged area rooted at column 1 that covers both,
        // the cell in column 2 redirects to column 1 and is skipped here.
        if (inRange && !contains(range, target))
            continue;

        // There may be no cell object at this position; the old style then stays an empty pointer.
        DOM::Cell const* cell = table.getCell(target.row, target.column);
        DOM::SharedStylePtr<DOM::CellStyle> oldStyle;
        if (cell != nullptr)
            oldStyle = cell->getSharedStyle();
        // After a redirection the visited cell's info describes the wrong cell, so the root's is
        // fetched.
        DOM::CellInfo const targetInfo = root ? table.getCellInfo(target.row, target.column) : info;
        DOM::CellStyle const resolved = Adapter::getResolvedCellStyle(targetInfo, styles);
        std::shared_ptr<DOM::CellProps const> const& currentProps = resolved.getCellProps();

        // The current properties are shared and const, so the change is made on a copy, which also
        // carries over everything other than borders.
        auto newProps = currentProps ? std::make_shared<DOM::CellProps>(*currentProps)
                                     : std::make_shared<DOM::CellProps>();
        // With no current properties there is nothing to lay the update over, so its value is used
        // as is for either update type.
        newProps->setBorders(currentProps ? updatedBorders(currentProps->getBorders(), update) : update.value);
        DOM::CellStyle newStyle =
            getUpdatedStyle(resolved, currentProps, std::shared_ptr<DOM::CellProps const>(std::move(newProps)));

        NativeAddress targetAddress = makeCellAddress(address, target.row, target.column);
        bool const merged = root || (cell != nullptr && cell->getMergeProps().isMerged());
        if (!merged)
        {
            // Safe to emit immediately because regions and strips do not overlap, so an unmerged
            // cell is visited once.
            OperationsFactory::addUpdateCellStyleOpGenerators(std::move(targetAddress), std::move(oldStyle),
                                                              createSharedCellStyle(std::move(newStyle)), sink);
            continue;
        }
        // The first region or neighbour strip to reach a merged area decides
        // its style.
        bool const cached = std::any_of(cache.begin(), cache.end(), [&](CellStyleCacheElement const& entry) {
            return entry.address == targetAddress;
        });
        if (!cached)
            cache.push_back({std::move(targetAddress), std::move(oldStyle), std::move(newStyle)});
    }
}

// Keeps both sides of the range's outline in agreement. Each strip is one cell deep and leaves out
// the diagonal corners, so no two strips share a cell.
void ActionTranslator::addSetNeighboursBordersOpGenerators(DOM::Table const& table, NativeAddress const& address,
                                                           TableRange const& range, OperationGeneratorsSink& sink,
                                                           CellStyleCache& cache, Line const& left, Line const& top,
                                                           Line const& right, Line const& bottom)
{
    // Only the side facing the range is set in the update. The final argument limits it to cells
    // that already have borders.
    auto paint = [&](TableRange (*subRange)(TableRange const&), void (DOM::BordersProps::*side)(Line), Line const& line)
    {
        auto borders = std::make_shared<DOM::BordersProps>();
        (borders.get()->*side)(line);
        addSetBordersRangeOpGenerators(table, address, range, sink, cache,
                                       makeCallableRef<TableRange(TableRange const&)>(subRange),
                                       BordersUpdate{std::move(borders), PropertyUpdateType::Override}, true);
    };
    // The range's left line is the right side of the column before it: for a range starting at
    // column 2, column 1 is painted. An unset line leaves that neighbour alone, and the index
    // check satisfies the assertion in getColumnLeftRange.
    if (left && range.getBeginColumn() > 0)
        paint(&getColumnLeftRange, &DOM::BordersProps::setRight, left);
    // In a table of 4 live columns, a range ending at 4 has no right neighbour, while one ending
    // at 3 paints column 3.
    if (right && range.getEndColumn() < table.getLiveColsCount().get())
        paint(&getColumnRightRange, &DOM::BordersProps::setLeft, right);
    if (top && range.getBeginRow() > 0)
        paint(&getRowAboveRange, &DOM::BordersProps::setBottom, top);
    // Rows follow the same rule as columns: the end row is the index of the row below and must be
    // less than the live row count.
    if (bottom && range.getEndRow() < table.getLiveRowsCount().get())
        paint(&getRowBelowRange, &DOM::BordersProps::setTop, bottom);
}
} // namespace Controller
} // namespace Vorn
