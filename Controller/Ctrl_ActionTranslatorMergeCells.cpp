#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInTable;

// A cell the editor position names in the table at a nesting level.
struct CellAtLevel
{
    NativeNodeAddress address;
    unsigned long row;
    unsigned long column;
    DOM::CellMergeProps merge;
};

// The cell of the table at the level that holds the position; none when no
// table stands at that level there.
boost::optional<CellAtLevel> getCellAtLevel(RTE::CharIterator const& position, std::size_t tableLevel)
{
    Adapter::EditorCharIterator const charIt = Adapter::makeEditorCharIterator(position);
    Adapter::EditorIteratorImpl const* const impl = charIt.getImpl();
    if (impl == nullptr || tableLevel > impl->getParagraphLevel() ||
        impl->getBlockType(tableLevel) != RTE::BlockType::Table)
        return boost::none;
    Adapter::TableCellIteratorImpl<true> const& cellIt = charIt->getTableCellIterator(tableLevel);
    unsigned long const row = cellIt.getRowIndex().get();
    unsigned long const column = cellIt.getColIndex().get();
    NativeNodeAddress address = getNodeAddressToCustomLevelTable(charIt, tableLevel);
    address.appendItems(AddressInTable(row, column));
    DOM::Cell const* const cell = *cellIt;
    return CellAtLevel{std::move(address), row, column, cell != nullptr ? cell->getMergeProps() : DOM::CellMergeProps()};
}

// The look the cells freed by an unmerge take: the former area's resolved
// style without its note, with the text formatting of the root's first run
// when the style has none of its own. None when there is nothing to give.
boost::optional<DOM::CellStyle> getFreedCellsStyle(DOM::CellInfo const& root, DOM::Styles const& styles)
{
    DOM::CellStyle const resolved = Adapter::getResolvedCellStyle(root, styles);
    DOM::CellStyle style(resolved);
    style.setCellProps(resolved.getCellProps());
    style.setNoteUUID(DOM::NoteUUID());
    if (resolved.getRunProps())
        return style;
    DOM::BlockVector const* const blocks = derefPtr(root.getCell()).getTextBlocks();
    if (blocks == nullptr || blocks->empty())
    {
        if (!resolved.getCellProps())
            return boost::none;
        return style;
    }
    auto const& paragraph = castRef<DOM::Paragraph const>(derefPtr(blocks->front().get()));
    if (!paragraph.getRuns().empty())
        style.setRunProps(derefPtr(paragraph.getRuns().front().get()).getStyle().getRunProps());
    return style;
}
} // namespace

bool ActionTranslator::mergeCells(std::vector<RTE::CharRange> const& ranges)
{
    return executeOperationsAndKeepEditingStateForRedo(createMergeCellsOpGenerators(ranges));
}

OperationGenerators ActionTranslator::createMergeCellsOpGenerators(std::vector<RTE::CharRange> const& ranges)
{
    // One selected cell (or none) is what a user may select before asking
    // for a merge: nothing to merge, so nothing is done.
    if (ranges.size() < 2U)
        return {};
    // The cells are those of the outermost table level any range names: a
    // cell whose text begins with a nested table is selected at a position
    // inside that table, and still names its own cell.
    std::size_t tableLevel = derefOpt(Adapter::getFrontBlockLevel(
        Adapter::makeEditorCharIterator(ranges.front().getBegin()), RTE::BlockType::Table));
    for (RTE::CharRange const& range : ranges)
        if (auto const level =
                Adapter::getFrontBlockLevel(Adapter::makeEditorCharIterator(range.getBegin()), RTE::BlockType::Table))
            tableLevel = std::min(tableLevel, *level);

    // Cells of several tables are no area: nothing is merged.
    std::vector<CellAtLevel> cells;
    cells.reserve(ranges.size());
    for (RTE::CharRange const& range : ranges)
    {
        boost::optional<CellAtLevel> cell = getCellAtLevel(range.getBegin(), tableLevel);
        if (!cell || (!cells.empty() && cell->address.getTrimmedAtEnd(1) != cells.front().address.getTrimmedAtEnd(1)))
            return {};
        cells.push_back(std::move(*cell));
    }

    CellAtLevel const& root = cells.front();
    unsigned long bottom = root.row + root.merge.getCapturedRowsCount();
    unsigned long right = root.column + root.merge.getCapturedColsCount();
    for (auto it = std::next(cells.begin()); it != cells.end(); ++it)
    {
        bottom = std::max(bottom, it->row + it->merge.getCapturedRowsCount());
        right = std::max(right, it->column + it->merge.getCapturedColsCount());
    }

    StoreToVectorOperationGeneratorsSink sink;
    // The area grows only down and right: a given cell above or left of the
    // root stays visible, so it keeps what it holds.
    std::set<std::pair<unsigned long, unsigned long>> cleared{{root.row, root.column}};
    for (auto it = std::next(cells.begin()); it != cells.end(); ++it)
    {
        bool const covered = it->row >= root.row && it->row <= bottom && it->column >= root.column && it->column <= right;
        if (covered && cleared.emplace(it->row, it->column).second)
            addClearCellOpGenerators(it->address, sink);
    }

    // A merge is written from the unmerged state, so an old area goes first.
    if (root.merge.isMerged())
        OperationsFactory::addUpdateCellMergePropsOpGenerators(root.address, root.merge, DOM::CellMergeProps(), sink);
    OperationsFactory::addUpdateCellMergePropsOpGenerators(
        root.address, DOM::CellMergeProps(), DOM::CellMergeProps(bottom - root.row, right - root.column), sink);
    return sink.takeOperationGenerators();
}

bool ActionTranslator::unmergeCells(std::vector<RTE::CharRange> const& ranges)
{
    return executeOperationsAndKeepEditingStateForRedo(createUnmergeCellsOpGenerators(ranges));
}

OperationGenerators ActionTranslator::createUnmergeCellsOpGenerators(std::vector<RTE::CharRange> const& ranges)
{
    if (!(ranges.size() == 1U))
        doFailAssert(__FILE__, __LINE__, "ranges.size() == 1U");
    StoreToVectorOperationGeneratorsSink sink;
    addUnmergeCellOpGenerators(Adapter::makeEditorCharIterator(ranges.front().getBegin()), sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::addUnmergeCellOpGenerators(Adapter::EditorCharIterator const& cellCharIt,
                                                  OperationGeneratorsSink& sink)
{
    if (cellCharIt->getTopBlockType() != RTE::BlockType::Table)
        doFailAssert(__FILE__, __LINE__, "cellCharIt->getTopBlockType() == RTE::BlockType::Table");
    Adapter::TableCellIteratorImpl<true> const& cellIt = cellCharIt->getTableCellIterator(0);
    DOM::Cell const* const cell = *cellIt;
    if (cell == nullptr || !cell->getMergeProps().isMerged())
        return;
    DOM::CellMergeProps const merge = cell->getMergeProps();
    DOM::Table const& table = cellIt.getTable();
    unsigned long const r0 = cellIt.getRowIndex().get();
    unsigned long const c0 = cellIt.getColIndex().get();

    NativeNodeAddress const cellCollection = getNodeAddressToCustomLevelTable(cellCharIt, 0);
    auto const cellAddress = [&](unsigned long row, unsigned long column) {
        NativeNodeAddress address(cellCollection);
        address.appendItems(AddressInTable(row, column));
        return address;
    };
    OperationsFactory::addUpdateCellMergePropsOpGenerators(cellAddress(r0, c0), merge, DOM::CellMergeProps(), sink);

    DOM::Styles const& styles = getDocument(*getAdapter()).getStyles();
    boost::optional<DOM::CellStyle> freedLook = getFreedCellsStyle(table.getCellInfo(r0, c0), styles);
    if (!freedLook)
        return;
    DOM::SharedStylePtr<DOM::CellStyle> const style = createSharedCellStyle(std::move(*freedLook));
    // The document's default cell style is the empty one.
    bool const documentDefaultGivesIt = DOM::CellStyle() == derefSharedStyle(style);

    // An area may reach past lines removed under it; it ends with the table.
    unsigned long const lastRow = std::min(r0 + merge.getCapturedRowsCount(), table.getLiveRowsCount().get() - 1);
    unsigned long const lastColumn =
        std::min(c0 + merge.getCapturedColsCount(), table.getLiveColsCount().get() - 1);
    for (unsigned long row = r0; row <= lastRow; ++row)
    {
        DOM::SharedStylePtr<DOM::RowStyle> const& rowStyle = table.getSharedStyle(RowIndex(row));
        DOM::SharedStylePtr<DOM::CellStyle> const rowDefault =
            rowStyle ? rowStyle->get().getSharedCellStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
        if (ComparisonDetails::arePointersDeeplyEqual(rowDefault, style))
            continue;
        for (unsigned long column = c0; column <= lastColumn; ++column)
        {
            if (row == r0 && column == c0)
                continue;
            if (!rowDefault)
            {
                DOM::SharedStylePtr<DOM::ColumnStyle> const& columnStyle = table.getSharedStyle(ColumnIndex(column));
                DOM::SharedStylePtr<DOM::CellStyle> const columnDefault =
                    columnStyle ? columnStyle->get().getSharedCellStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
                if (ComparisonDetails::arePointersDeeplyEqual(columnDefault, style))
                    continue;
                if (!columnDefault && documentDefaultGivesIt)
                    continue;
            }
            // The old value is what the cell holds, so that undo gives it back.
            DOM::Cell const* const freed = table.getCell(row, column);
            OperationsFactory::addUpdateCellStyleOpGenerators(
                cellAddress(row, column),
                freed != nullptr ? freed->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>(), style, sink);
        }
    }
}

void ActionTranslator::addUnmergeCellsOpGenerators(NativeAddress const& cellCollection,
                                                   DOMCollaboration::Utils::MergedCellsMap const& mergedCells,
                                                   OperationGeneratorsSink& sink)
{
    for (auto const& entry : mergedCells)
    {
        DOM::Cell const& root = derefPtr(entry.first);
        NativeNodeAddress address(cellCollection);
        address.appendItems(AddressInTable(entry.second.row, entry.second.column));
        OperationsFactory::addUpdateCellMergePropsOpGenerators(std::move(address), root.getMergeProps(),
                                                               DOM::CellMergeProps(), sink);
    }
}
} // namespace Controller
} // namespace Vorn
