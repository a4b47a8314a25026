#pragma once

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <utility>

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
constexpr char const* sourceName = "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory";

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
    // insertion per new block.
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
};
} // namespace Controller
} // namespace Vorn
