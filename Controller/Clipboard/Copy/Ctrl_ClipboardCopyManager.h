#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <boost/optional.hpp>

#include <memory>
#include <utility>

namespace Vorn
{
namespace Adapter
{
template <typename StylesType>
class ReverseMerger;
} // namespace Adapter

namespace Controller
{
namespace Clipboard
{
class Context;
class MediaDataCollector;
class VerbatimBlocksCollector;

// Turns a part of the translator's document into clipboard data. It keeps no
// state between calls: every call builds its own collectors.
class CopyManager
{
public:
    using SelectionCallback = CallableRef<void(std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>&)>;

    explicit CopyManager(Context& context);
    CopyManager(CopyManager const&) = delete;
    CopyManager& operator=(CopyManager const&) = delete;

    // The range's content with the media it shows; a range that begins on a
    // worksheet frame copies the frames up to its end. Null when nothing can
    // be copied.
    std::unique_ptr<MIMEData> copy(RTE::CharRange const& range) const;

    // The blocks the range covers once its ends are brought to one block
    // list, the first and last paragraphs cut at its ends, with what they
    // need away from the document; none when the range is empty or cannot
    // be brought to one level.
    boost::optional<Content> getContent(RTE::CharRange const& range) const;
    boost::optional<Content> getContent(RTE::CharRange const& range, MediaDataCollector& mediaCollector) const;

    Content makeContent(std::vector<std::unique_ptr<DOM::Block>> blocks, VerbatimBlocksCollector& collector,
                        bool joinLastParaOnPaste) const;
    // Each block taken out of a cell gets the look the cell gave it; nothing
    // when both props are null.
    void applyOuterParaAndRunPropsToCellBlocks(std::vector<std::unique_ptr<DOM::Block>>& blocks,
                                               std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                               std::shared_ptr<DOM::RunProps const> const& runProps,
                                               Adapter::ReverseMerger<DOM::Styles> const& merger) const;
    // Deep copies of the sheet's frames [begin, end), both named by frame
    // addresses [F4, L(w), F9, L(i)].
    std::unique_ptr<MIMEData> copyFramesFromTable(DOM::NativeNodeAddress const& beginFrame,
                                                  DOM::NativeNodeAddress const& endFrame,
                                                  MediaDataCollector& mediaCollector) const;

    // A copy, then the removal of what it copied as one undoable step whose
    // selection goes to the callback. Nothing is removed when the copy gave
    // nothing, so a cut never loses what no clipboard holds.
    std::unique_ptr<MIMEData> cut(RTE::CharRange const& range, SelectionCallback const& onSelection);

    // Table ranges: a rectangle of live cells of the table of the given
    // nesting level at the position.
    using CellCallback = CallableRef<void(DOM::Table const&, RowIndex, ColumnIndex, DOM::Cell const*)>;

    // The rectangle as the only block of the clipboard data, with the
    // borders its neighbours drew on it.
    std::unique_ptr<MIMEData> copyTableRange(RTE::CharIterator const& position, unsigned long level,
                                             TableRange const& range) const;
    // The same copy as content; onCell sees every visited source cell (null
    // where a position holds none) with its source row and column.
    Content copyTableRangeWithCustomProcessingOfEachCell(RTE::CharIterator const& position, unsigned long level,
                                                         TableRange const& range, MediaDataCollector& mediaCollector,
                                                         CellCallback const& onCell) const;
    // The copied table's edge cells take the lines the source cells beyond
    // the range draw on the shared edges.
    void updateCopiedTableBorders(DOM::Table& copied, DOM::Table const& source, TableRange const& range) const;
    // A copy, then the removal of the range as one step: whole rows or whole
    // columns where the document allows cutting table ranges, else the cells
    // are cleared. A range holding an array formula or a pivot-table cell is
    // only copied. The data is returned in every case.
    std::unique_ptr<MIMEData> cutTableRange(RTE::CharIterator const& position, unsigned long level,
                                            TableRange const& range, SelectionCallback const& onSelection);
    // The selection once the range is cut out of the table as it stands
    // before the cut; none when the whole table goes.
    boost::optional<std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>>
    calculateSelectionRangeAfterCut(DOM::NativeNodeAddress const& cells, DOM::Table const& table,
                                    TableRange const& range) const;

private:
    Context& _context;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
