#pragma once

#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
class Paragraph;
}

namespace Controller
{
namespace OperationsFactoryDetails
{
// The source the factory's own fatal reports name, whichever file of the
// factory reports them.
constexpr char const* sourceName = AssertSites::OperationsFactory::Source;

constexpr DOMCollaboration::PropertyId toPropertyId(int id)
{
    return static_cast<DOMCollaboration::PropertyId>(id);
}

template <int P>
using NumberedPropertyType = DOMCollaboration::PropertyType<toPropertyId(P)>;
} // namespace OperationsFactoryDetails

// Makes the generators of every kind of elementary document change. Each
// method takes the target's native address first and the sink last, captures
// what it needs by value, and appends one generator per elementary change, or
// nothing when the change would change nothing.
class OperationsFactory
{
public:
    OperationsFactory() = delete;

    // ---- Text and runs
    //
    // A run is [.., F17, L(run)] below its paragraph. Offsets and counts are
    // bytes of UTF-8, indices count live items; both are turned into plane
    // positions when the generator runs, so each generator sees what the
    // ones before it did.

    // Inserts the text before the byte at the offset. An empty text appends
    // nothing.
    static void addInsertTextOpGenerators(DOM::NativeNodeAddress const& run, unsigned long offset, std::string text,
                                          OperationGeneratorsSink& sink);
    // Removes count bytes from the offset; they must lie inside the run's
    // text ("offset + count <= text.size()"). A count of 0 appends nothing.
    static void addRemoveTextOpGenerators(DOM::NativeNodeAddress const& run, unsigned long offset, unsigned long count,
                                          OperationGeneratorsSink& sink);
    static void addInsertRunOpGenerators(DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                         std::unique_ptr<DOM::Run> run, OperationGeneratorsSink& sink);
    // Removes one whole run: its Run element and its live bytes.
    static void addRemoveRunOpGenerators(DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                         OperationGeneratorsSink& sink);
    // Ends the text run at the split position: a copy of the run (its style,
    // no text) is inserted before the byte there, so the bytes from it on
    // belong to the copy. Splitting at either end executes nothing.
    static void addSplitRunOpGenerators(DOM::NativeNodeAddress const& run, unsigned long splitPosition,
                                        OperationGeneratorsSink& sink);

    // ---- Paragraphs and blocks
    //
    // Splits and joins never move runs: a split inserts a ParagraphMark and a
    // new paragraph's Block element between two runs, a join removes the
    // first paragraph's ParagraphMark and the second's Block element.

    // Splits the paragraph before the byte at the offset of run runIndex
    // (runIndex equal to the run count: at its end). The new paragraph takes
    // the paragraph's style, numbering and mark style; the first one's mark
    // takes the comments of the text at the split and, with trackChanges, is
    // recorded as inserted (without, an earlier record is dropped).
    static void addSplitParagraphOpGenerators(DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                              unsigned long offset,
                                              boost::optional<DOM::TrackChangesInfo> const& trackChanges,
                                              OperationGeneratorsSink& sink);
    // Joins the paragraph at index with the next block, which must be a
    // paragraph too; the joined paragraph keeps the first one's properties.
    static void addJoinParagraphsOpGenerators(DOM::NativeNodeAddress const& blockCollection, unsigned long index,
                                              OperationGeneratorsSink& sink);
    static void addInsertBlockOpGenerators(DOM::NativeNodeAddress const& blockCollection, unsigned long index,
                                           std::unique_ptr<DOM::Block> block, OperationGeneratorsSink& sink);
    // Removes one whole block (a paragraph with its runs and mark).
    static void addRemoveBlockOpGenerators(DOM::NativeNodeAddress const& blockCollection, unsigned long index,
                                           OperationGeneratorsSink& sink);
    // Replaces every block of the block collection of the node at the
    // address: one removal per block there when the generator runs, then one
    // insertion per new block; a table position without a cell gets the cell
    // holding the blocks.
    static void addReplaceBlocksOpGenerators(DOM::NativeNodeAddress const& owner, DOM::BlockVector blocks,
                                             OperationGeneratorsSink& sink);
    static void addReplaceBlockOpGenerators(DOM::NativeNodeAddress const& owner, std::unique_ptr<DOM::Block> block,
                                            OperationGeneratorsSink& sink);

    // ---- Numbering, parent style and property removal
    //
    // Old values are taken from the arguments when the method is called, not
    // from the live document; equal old and new values append nothing.

    static void addUpdateParaNumRefOpGenerators(DOM::NativeNodeAddress const& paragraphAddress,
                                                boost::optional<DOM::NumberingRef> const& numRef,
                                                DOM::Paragraph const& paragraph, OperationGeneratorsSink& sink);
    // Moves the paragraph step levels down (positive) or up its list. A
    // level outside 0 to 8 appends nothing; a step of 0 is fatal.
    static void addAdvanceParagraphOpGenerators(DOM::NativeNodeAddress const& paragraph, int step,
                                                DOM::NumberingRef const& numRef, OperationGeneratorsSink& sink);
    static void addUpdateParentStyleOpGenerators(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                                 UUID const& oldParent, UUID const& newParent,
                                                 OperationGeneratorsSink& sink);
    // Drops the run's direct properties; none append nothing.
    static void addRemovePropsOpGenerators(DOM::NativeNodeAddress run,
                                           std::shared_ptr<DOM::RunProps const> const& props,
                                           OperationGeneratorsSink& sink);
    // Drops the paragraph's direct properties, as they are when the
    // generator runs.
    static void addResetParaPropsOpGenerators(DOM::NativeNodeAddress const& paragraph, OperationGeneratorsSink& sink);

    // ---- Properties

    // Changes property P of the node at the address from the old to the new
    // value. Equal values append nothing; otherwise one generator that, when
    // run, converts the address against the live document and executes one
    // set-property operation. Instantiated for every property identifier but
    // the row and column styles, which have generators of their own.
    template <DOMCollaboration::PropertyId P>
    static void addSetPropsOpGenerators(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                        DOMCollaboration::PropertyType<P> oldValue,
                                        DOMCollaboration::PropertyType<P> newValue, OperationGeneratorsSink& sink);

    // The same with the identifier given by its number.
    template <int P>
    static void addSetPropsOpGenerators(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                        OperationsFactoryDetails::NumberedPropertyType<P> oldValue,
                                        OperationsFactoryDetails::NumberedPropertyType<P> newValue,
                                        OperationGeneratorsSink& sink)
    {
        addSetPropsOpGenerators<OperationsFactoryDetails::toPropertyId(P)>(address, nodeType, std::move(oldValue),
                                                                           std::move(newValue), sink);
    }

    // ---- Table rows and columns
    //
    // The table is named by the address of its cells ([.., F(13)]); indices
    // count live rows or columns and are converted when the generator runs,
    // so n rows removed from i are n generators at i, and n rows inserted at
    // i are generators at i, i + 1, ...

    static void addInsertTableRowOpGenerators(DOM::NativeNodeAddress const& cellCollection, unsigned long rowIndex,
                                              DOM::RowData row, OperationGeneratorsSink& sink);
    static void addInsertTableColumnOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                 unsigned long columnIndex, DOM::ColumnData column,
                                                 OperationGeneratorsSink& sink);
    static void addRemoveTableRowOpGenerators(DOM::NativeNodeAddress const& cellCollection, unsigned long rowIndex,
                                              OperationGeneratorsSink& sink);
    static void addRemoveTableColumnOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                 unsigned long columnIndex, OperationGeneratorsSink& sink);

    // Property changes of one cell (equal values append nothing).
    static void addUpdateCellStyleOpGenerators(DOM::NativeNodeAddress cell,
                                               DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                                               DOM::SharedStylePtr<DOM::CellStyle> newStyle,
                                               OperationGeneratorsSink& sink);
    static void addUpdateCellMergePropsOpGenerators(DOM::NativeNodeAddress cell, DOM::CellMergeProps oldProps,
                                                    DOM::CellMergeProps newProps, OperationGeneratorsSink& sink);

    // Replaces the style of the live row (RowStyle) or column (ColumnStyle)
    // of the table whose cells the address names. Equal styles append
    // nothing.
    template <DOMCollaboration::PropertyId P>
    static void addUpdateColumnRowStyleOpGenerators(DOM::NativeNodeAddress const& cellCollection, unsigned long index,
                                                    DOMCollaboration::PropertyType<P> oldStyle,
                                                    DOMCollaboration::PropertyType<P> newStyle,
                                                    OperationGeneratorsSink& sink);

    // The same for several lines of one table, in their order, as one
    // generator: the table is looked up once rather than once a line, which
    // is most of a line's cost when a filter or an outline changes thousands.
    template <DOMCollaboration::PropertyId P>
    struct LineStyleChange
    {
        unsigned long index;
        DOMCollaboration::PropertyType<P> oldStyle;
        DOMCollaboration::PropertyType<P> newStyle;
    };
    template <DOMCollaboration::PropertyId P>
    static void addUpdateColumnRowStylesOpGenerators(DOM::NativeNodeAddress const& cellCollection,
                                                     std::vector<LineStyleChange<P>> changes,
                                                     OperationGeneratorsSink& sink);

    // ---- Many cells of one table
    //
    // One change of a cell at live indices: its blocks replaced, its style or
    // merge changed, or generators made beforehand that run at that place.
    struct CellWrite
    {
        enum class Kind : std::uint8_t
        {
            Blocks,
            Style,
            Merge,
            Generators,
        };
        static CellWrite blocks(unsigned long row, unsigned long column, DOM::BlockVector blocks);
        static CellWrite style(unsigned long row, unsigned long column, DOM::SharedStylePtr<DOM::CellStyle> oldStyle,
                               DOM::SharedStylePtr<DOM::CellStyle> newStyle);
        static CellWrite merge(unsigned long row, unsigned long column, DOM::CellMergeProps oldProps,
                               DOM::CellMergeProps newProps);
        static CellWrite generators(unsigned long row, unsigned long column, OperationGenerators generators);

        unsigned long row = 0;
        unsigned long column = 0;
        Kind kind = Kind::Blocks;
        DOM::BlockVector newBlocks;
        DOM::SharedStylePtr<DOM::CellStyle> oldStyle;
        DOM::SharedStylePtr<DOM::CellStyle> newStyle;
        DOM::CellMergeProps oldMerge;
        DOM::CellMergeProps newMerge;
        OperationGenerators made;

    private:
        static CellWrite at(unsigned long row, unsigned long column, Kind kind);
    };
    // The changes in their order, with the operations the single-cell
    // generators above would make (style and merge changes with equal values
    // make none). With the direct road, one generator finds the table and its
    // operation address once and addresses each cell from them, instead of a
    // walk of the document per cell.
    static void addWriteCellsOpGenerators(DOM::NativeNodeAddress const& cellCollection, std::vector<CellWrite> writes,
                                          OperationGeneratorsSink& sink);
    // Whether cell writes take that road (on by default); process-wide, so
    // that tests can run the single-cell generators alone and compare.
    static void setDirectCellWriteRoad(bool enabled);
    static bool hasDirectCellWriteRoad();

    // ---- Frames and conditional formats
    //
    // Insertions name the collection and a live index; removals name the
    // element itself (the collection's address and one list item).

    static void addInsertFrameOpGenerators(DOM::NativeNodeAddress const& frameCollection, unsigned long index,
                                           DOM::Frame frame, OperationGeneratorsSink& sink);
    static void addRemoveFrameOpGenerators(DOM::NativeNodeAddress const& frame, OperationGeneratorsSink& sink);
    static void addInsertConditionalFormatOpGenerators(DOM::NativeNodeAddress const& collection, unsigned long index,
                                                       DOM::ConditionalFormat&& format, OperationGeneratorsSink& sink);
    static void addRemoveConditionalFormatOpGenerators(DOM::NativeNodeAddress const& format,
                                                       OperationGeneratorsSink& sink);

    // ---- Worksheets and moves
    //
    // Worksheets are numbered by the tombstones of the main text, whatever
    // the address. A move's target is the live index the member is to have
    // once moved; equal indices append nothing.

    static void addInsertWorksheetOpGenerators(DOM::NativeNodeAddress const& worksheetCollection, unsigned long index,
                                               std::unique_ptr<DOM::Table> worksheet, OperationGeneratorsSink& sink);
    static void addRemoveWorksheetOpGenerators(DOM::NativeNodeAddress const& worksheetCollection, unsigned long index,
                                               OperationGeneratorsSink& sink);
    static void addMoveWorksheetOpGenerators(DOM::NativeNodeAddress const& worksheetCollection,
                                             unsigned long sourceIndex, unsigned long targetIndex,
                                             OperationGeneratorsSink& sink);
    static void addMoveConditionalFormatOpGenerators(DOM::NativeNodeAddress const& collection,
                                                     unsigned long sourceIndex, unsigned long targetIndex,
                                                     OperationGeneratorsSink& sink);

    // One move of a list member, indices converted by the conversion
    // (document, collection address, live index) -> index with tombstones
    // when the generator runs. Throws BadNumCastError then when an index
    // does not fit an int.
    template <typename Conversion>
    static void addMoveItemOpGenerators(DOM::NativeNodeAddress const& collection, unsigned long sourceIndex,
                                        unsigned long targetIndex, Conversion conversion,
                                        DOMCollaboration::OperationDOMNodeType nodeType,
                                        OperationGeneratorsSink& sink);

    // ---- Keyed collections and scripts
    //
    // Addressed [F(collection node type)] in operation form. An insertion
    // is not checked against the members present; a removal of a member
    // that is not there when the generator runs builds nothing.

    static void addInsertHeaderFooterOpGenerators(DOM::HeaderFooterPair pair, OperationGeneratorsSink& sink);
    static void addRemoveHeaderFooterOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);
    static void addInsertCommentOpGenerators(DOM::Comment comment, OperationGeneratorsSink& sink);
    static void addRemoveCommentOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);
    static void addInsertNoteOpGenerators(DOM::Note note, OperationGeneratorsSink& sink);
    static void addRemoveNoteOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);
    static void addInsertTextStyleOpGenerators(DOM::NamedTextStyle&& style, OperationGeneratorsSink& sink);
    static void addRemoveTextStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);
    static void addInsertTableStyleOpGenerators(DOM::NamedTableStyle&& style, OperationGeneratorsSink& sink);
    static void addRemoveTableStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink);

    // Scripts are keyed by name and have no existence test.
    static void addInsertScriptOpGenerators(std::string const& name, std::string const& text,
                                            OperationGeneratorsSink& sink);
    static void addRemoveScriptOpGenerators(std::string const& name, OperationGeneratorsSink& sink);
};

template <typename Conversion>
void OperationsFactory::addMoveItemOpGenerators(DOM::NativeNodeAddress const& collection, unsigned long sourceIndex,
                                                unsigned long targetIndex, Conversion conversion,
                                                DOMCollaboration::OperationDOMNodeType nodeType,
                                                OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [conversion = std::move(conversion), collection, sourceIndex, targetIndex,
         nodeType](DOMCollaboration::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            using Live = CollaborationUtils::IndexExcludingTombstones;
            unsigned long const from = conversion(document, collection, Live(sourceIndex)).get();
            // Forward, aim at the live member after the target position;
            // backward, at the live member now at the target position.
            unsigned long const to =
                conversion(document, collection, Live(sourceIndex < targetIndex ? targetIndex + 1 : targetIndex)).get();
            int const signedTo = numCast<int>(to);
            int const signedFrom = numCast<int>(from);
            int const offset = signedTo - signedFrom - (from < to ? 1 : 0);
            auto address = DOMCollaboration::ElementPathUtils::convertNodeAddress(document, collection);
            executor.execute(std::make_unique<CollaborationEngine::ListMoveOperation>(
                std::move(address), DOMCollaboration::toUnderlying(nodeType), from, offset));
        }));
}

} // namespace Controller
} // namespace Vorn
