#pragma once

#include "Controller/Clipboard/Copy/Ctrl_BlocksCollector.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/ReadonlyVector.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace Vorn
{
namespace DOM
{
class CellInfo;
class Table;
} // namespace DOM

namespace Adapter
{
template <typename StylesType>
class ReverseMerger;
} // namespace Adapter

namespace Controller
{
namespace Clipboard
{
// An end index meaning "up to the end".
inline constexpr std::size_t EndOfAll = std::numeric_limits<std::size_t>::max();

using BlockPtrVector = std::vector<std::unique_ptr<DOM::Block>>;
using RunPtrVector = std::vector<std::unique_ptr<DOM::Run>>;
// The blocks a copied cell holds, given the source cell and its row and
// column counted from the copied range's top-left cell.
using CellBlocksCallback = CallableRef<BlockPtrVector(DOM::CellInfo const&, RowIndex, ColumnIndex)>;

// Copies of the blocks [firstBlockIndex, endBlockIndex): a single block from
// (firstRunIndex, firstRunFirstByteIndex) to (endRunIndex,
// lastRunEndByteIndex); with several, the first from its start bound to its
// end, the middle ones whole, the last from its start to the end bound. Text
// runs are cut at byte offsets, paragraphs only by their runs; tables,
// shapes and field blocks are copied whole (a table over its live rows and
// columns, each cell's blocks made by the callback) and section tags never.
// Copied runs and paragraph marks lose their comment anchors.
BlockPtrVector partiallyCopy(ReadonlyVector<BlockPtrVector> const& blocks, std::size_t firstBlockIndex,
                             std::size_t endBlockIndex, std::size_t firstRunIndex, std::size_t endRunIndex,
                             std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                             BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                             DOM::SharedObjectFactory const& factory);

// One block: a paragraph cut by its runs, any other block whole (the run
// bounds must then be (0, EndOfAll, 0, 0 or EndOfAll)); null for a section
// tag and for a table without a live row or column. The collector hears of
// the fields in a shape's text too.
std::unique_ptr<DOM::Block> partiallyCopy(DOM::Block const& block, std::size_t firstRunIndex, std::size_t endRunIndex,
                                          std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                                          BlocksCollector& collector, CellBlocksCallback const& cellCallback,
                                          DOM::SharedObjectFactory const& factory);

// The paragraph with its own attributes and the runs [firstRunIndex,
// endRunIndex), the first and the last cut at the byte bounds. The collector
// is told of the paragraph before its runs.
DOM::Paragraph partiallyCopy(DOM::Paragraph const& paragraph, std::size_t firstRunIndex, std::size_t endRunIndex,
                             std::size_t firstRunFirstByteIndex, std::size_t lastRunEndByteIndex,
                             BlocksCollector& collector, DOM::SharedObjectFactory const& factory);

// The runs [firstRunIndex, endRunIndex): the first from
// firstRunFirstByteIndex, the last up to lastRunEndByteIndex (a single run
// between both), those between whole. A piece with no bytes is kept.
RunPtrVector partiallyCopy(ReadonlyVector<RunPtrVector> const& runs, std::size_t firstRunIndex,
                           std::size_t endRunIndex, std::size_t firstRunFirstByteIndex,
                           std::size_t lastRunEndByteIndex, BlocksCollector& collector,
                           DOM::SharedObjectFactory const& factory);

// A text run's bytes [firstByteIndex, endByteIndex); any other run whole,
// which only (0, its text's size or EndOfAll) covers. Never null.
std::unique_ptr<DOM::Run> partiallyCopy(DOM::Run const& run, std::size_t firstByteIndex, std::size_t endByteIndex,
                                        BlocksCollector& collector, DOM::SharedObjectFactory const& factory);

// The rectangle [begin, end) of the table's live cells as a new table.
DOM::Table partiallyCopy(DOM::Table const& table, RowIndex beginRow, ColumnIndex beginColumn, RowIndex endRow,
                         ColumnIndex endColumn, CellBlocksCallback const& cellCallback);

// Folds the props a table and a cell give a paragraph into its own styles
// (paragraph, mark, runs) where nothing nearer sets them; any other block
// is left as it is.
void applyOuterParaAndRunPropsToCellBlock(DOM::Block& block, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                          std::shared_ptr<DOM::RunProps const> const& runProps,
                                          Adapter::ReverseMerger<DOM::Styles> const& merger);
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
